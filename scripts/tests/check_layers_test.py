#!/usr/bin/env python3
"""The ownership rules of check_layers.py on a small tree of its own: each
rule fails on the fault it is there for and lets the allowed forms pass."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent))
import check_layers  # noqa: E402

TREE = {
    "platform/TextMeasure.h": "class TextMeasure {\npublic:\n    static const TextMeasure& Instance();\n};\n",
    "document/VLMain.h": "class TVLMain {\npublic:\n    bool Run();\n};\n",
    "document/VLMain.cpp": "bool TVLMain::Run() {\n    return true;\n}\n",
    "shell/FormZoom.h": "class TFormZoom : public QDockWidget {\n};\n",
    "shell/FormInfo.h": "class TFormInfo : public QDialog {\n};\n",
    "shell/MainForm.h": "class TMainForm : public QMainWindow {\n    std::unique_ptr<TFormInfo> FormInfo;\n"
    "    TFormZoom* zoom_ = nullptr;\n};\n",
    "poster/PrintForm.h": "class TPrintForm {\n};\n",
}

# Each case: a file added to the tree, and the start of the fault it gives
# (None: the tree stays clean).
CASES = [
    ("a service's Instance()", "settings/VLErrorManagement.h",
     "class VLErrorManagement {\npublic:\n    static VLErrorManagement* Instance();\n};\n", None),
    ("a new Instance() below the shell", "document/VLStation.h",
     "class TVLStation {\npublic:\n    static TVLStation& Instance();\n};\n", "a process-wide Instance() of TVLStation"),
    ("an extern variable below the shell", "transfer/dm_XML.h", "extern int Count;\n", "an extern variable"),
    ("extern \"C\" is no variable", "platform/Ghost.h", 'extern "C" int gsapi_run(void);\n', None),
    ("a global dialog pointer in the shell", "shell/FormInfo.cpp", "TFormInfo* FormInfo = nullptr;\n",
     "a global pointer to the dialog TFormInfo"),
    ("a global guarded pointer", "shell/ShellSupport.cpp", "static QPointer<TFormZoom> zoom;\n",
     "a global pointer to the dialog TFormZoom"),
    ("a form by its name", "poster/PrintForm.cpp", "TPrintForm* PrintForm = nullptr;\n",
     "a global pointer to the dialog TPrintForm"),
    ("a member function defined in another library", "shell/VLMainCells.cpp",
     "bool TVLMain::EditCell(int row) {\n    return row > 0;\n}\n", "shell/ defines a member of TVLMain"),
    ("a free function of the shell given the controller", "shell/CellExchange.cpp",
     "bool TransferTime(TVLMain& controller, int mode) {\n    return controller.Run();\n}\n", None),
    ("a class deriving from another folder's nested class", "transfer/Reader.cpp",
     "class Stream final : public kvx::TextMeasure::Handler {\n};\n", None),
]


def faults_of(check, added):
    """The faults the check finds in TREE with the files added."""
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, content in {**TREE, **added}.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(content)
        return check(root)


def hold_each_case(test, check, cases):
    for what, path, text, fault in cases:
        with test.subTest(what):
            faults = faults_of(check, {path: text})
            if fault is None:
                test.assertEqual(faults, [])
            else:
                test.assertEqual(len(faults), 1, faults)
                test.assertIn(f"{path}:", faults[0])
                test.assertIn(fault, faults[0])


class OwnershipRules(unittest.TestCase):
    def test_the_tree_without_faults_passes(self):
        self.assertEqual(faults_of(check_layers.ownership_faults, {}), [])

    def test_each_rule(self):
        hold_each_case(self, check_layers.ownership_faults, CASES)


# The state of the process a tree below may keep, as STATE lists it.
LISTED = {"platform/Ui.cpp: g_ui": "the one user of the process"}

# Each case: a file added to the tree, and the start of the fault it gives
# (None: the tree stays clean).
STATE_CASES = [
    ("a new global below the shell", "document/VLStation.cpp", "int openStations = 0;\n",
     "a global variable openStations"),
    ("a global in an unnamed namespace", "transfer/Reader.cpp",
     "namespace {\nstd::atomic<bool> g_reading{false};\n} // namespace\n", "a global variable g_reading"),
    ("a global made at compile time", "document/VLWaggon.cpp",
     "namespace {\nconstinit kvx::PlaceBlocks<sizeof(TVLWaggon), alignof(TVLWaggon)> blocks;\n}\n",
     "a global variable blocks"),
    ("a static local", "settings/LibraryFolders.cpp",
     "QString& LibraryFolders::Version() {\n    static QString version;\n    return version;\n}\n",
     "a static local variable version"),
    ("a const pointer to a table that changes", "document/VLWaggon.cpp",
     "std::unordered_map<const TVLWaggon*, Rare>& Parts() {\n"
     "    static auto* const parts = new std::unordered_map<const TVLWaggon*, Rare>;\n    return *parts;\n}\n",
     "a static local variable parts"),
    ("a thread's own memo", "platform/FontMap.cpp",
     "const FontFace* Face(const QString& family) {\n    thread_local std::array<Recent, 8> recent;\n"
     "    return Find(recent, family);\n}\n", "a static local variable recent"),
    ("a static data member", "document/ItemText.h",
     "class ItemText {\n    static inline kvx::TextPool* pool_ = nullptr;\n    std::uint32_t id_ = 0;\n};\n",
     "a static data member pool_"),
    ("a static in a constructor with an initializer list", "document/VLDataToGrid.cpp",
     "TVLDataToGrid::TVLDataToGrid(TVLMain& c) : controller_(c), rows_{0}, station_(c.Station()) {\n"
     "    if (c.Ready()) {\n        static int made = 0;\n        ++made;\n    }\n}\n",
     "a static local variable made"),
    ("a static after a function with default arguments", "poster/ReportItems.cpp",
     "TextFont Font(const QString& family, double points, bool bold = false) {\n    return {family, points};\n}\n"
     "int Count() {\n    static int count = 0;\n    return ++count;\n}\n", "a static local variable count"),
    ("a listed one", "platform/Ui.cpp", "namespace kvx {\nnamespace {\nUi* g_ui = nullptr;\n}\n}\n", None),
    ("the same name in another file", "platform/Dialogs.cpp", "Ui* g_ui = nullptr;\n",
     "a global variable g_ui"),
    ("const and constexpr ones", "document/VLWaggon.cpp",
     "const QString& NoText() {\n    static const QString none;\n    return none;\n}\n"
     "constexpr int kMost = 64;\nconst char16_t* const kNames[] = {u\"Mo\", u\"Di\"};\n"
     "static constexpr auto kTags = std::array{1, 2};\n", None),
    ("functions, their declarations and defaulted members", "platform/XmlDocument.cpp",
     "Ui* setUi(Ui* ui);\nstatic QString& Version();\nvoid MoveOnto(kvx::Control* control, int x);\n"
     "XmlDocument& XmlDocument::operator=(XmlDocument&& other) noexcept = default;\n"
     "bool operator==(const A& a, const B& b) {\n    return a.x == b.x;\n}\n", None),
    ("a class's static member functions", "document/VLStation.h",
     "class TVLStation {\npublic:\n    static std::size_t BlocksHeld();\n    static bool Check(int a, int b);\n"
     "    int Count = 0;\n};\n", None),
    ("locals, texts and comments", "transfer/Writer.cpp",
     "// static int count = 0;\nbool Write(int n) {\n    int written = 0;\n"
     "    const QString text = QStringLiteral(\"static int x;\");\n    auto run = [&] { ++written; };\n"
     "    run();\n    return written == n;\n}\n", None),
    ("a global of the shell", "shell/MainActions.cpp", "bool invoking_ = false;\n", None),
]


class StateRules(unittest.TestCase):
    def test_the_tree_without_faults_passes(self):
        self.assertEqual(faults_of(lambda root: check_layers.state_faults(root, LISTED), {}), [])

    def test_each_rule(self):
        hold_each_case(self, lambda root: check_layers.state_faults(root, LISTED), STATE_CASES)

    def test_the_list_names_what_is_there_and_the_page_names_the_list(self):
        tree = {"platform/Ui.cpp": "Ui* g_ui = nullptr;\n"}
        page = "| `platform/Ui.cpp` | `g_ui` | the one user |\n"
        cases = [
            ("listed, present and named", LISTED, page, []),
            ("listed but gone", {**LISTED, "platform/Ui.cpp: qtUi": "the Qt boxes"},
             page + "| `platform/Ui.cpp` | `qtUi` | the Qt boxes |\n", ["STATE lists platform/Ui.cpp: qtUi"]),
            ("listed but not on the page", LISTED, "| `platform/Ui.cpp` | `ui` | the one user |\n",
             ["names no `platform/Ui.cpp` with `g_ui`"]),
        ]
        for what, listed, text, expected in cases:
            with self.subTest(what):
                faults = faults_of(lambda root: check_layers.stale_state(root, listed, text), tree)
                self.assertEqual(len(faults), len(expected), faults)
                for fault, start in zip(faults, expected):
                    self.assertIn(start, fault)


# A few class names of the QtWidgets module, in place of the installed Qt's.
WIDGETS = {"QWidget", "QDialog", "QComboBox", "QLabel", "QLineEdit", "QApplication"}

# Each case: a header added to the tree, and the start of the fault it gives
# (None: the tree stays clean).
WIDGET_CASES = [
    ("a widget named by the document", "document/VLCells.h", "class QComboBox;\nbool Fill(QComboBox* box);\n",
     "document/ names QComboBox;"),
    ("a widget header in transfer", "transfer/Reader.h", "#include <QLineEdit>\n", "transfer/ includes <QLineEdit>;"),
    ("the module header in settings", "settings/Keys.h", "#include <QtWidgets/QApplication>\n",
     "settings/ includes <QtWidgets/QApplication>;"),
    ("both, one line each header", "document/VLGauge.h",
     "#include <QLabel>\nclass Gauge {\n    QLabel* warning;\n    QWidget* mark;\n};\n",
     "document/ includes <QLabel> and names QLabel, QWidget;"),
    ("a widget in a comment", "document/VLTexts.h", "// the shell fills its QComboBox from this\n"
     "/* or a QLabel\n   QWidget */\nQStringList Choices();\n", None),
    ("a name that only begins like a widget", "document/VLLabels.h", "class QLabelText;\nint QWidgetCount();\n",
     None),
    ("Gui and Core types", "document/VLFonts.h", "#include <QFont>\n#include <QString>\nQFont Font();\n", None),
    ("a dialog of the poster", "poster/FormPrintVitrines.h",
     "#include <QDialog>\n#include <QLabel>\nclass TFormPrintVitrines : public QDialog {\n    QLabel* label;\n};\n",
     None),
    ("a poster header that declares no dialog", "poster/VLReport.h",
     "class TPrintForm;\nclass TVLReport {\n    QLabel* title;\n};\n", "poster/ names QLabel;"),
    ("the platform's widgets", "platform/StringGrid.h", "#include <QWidget>\nclass StringGrid : public QWidget {\n};\n",
     None),
    ("the shell's widgets", "shell/CellDialogSupport.h", "class QComboBox;\nbool Fill(QComboBox* box);\n", None),
]


class WidgetRules(unittest.TestCase):
    def test_each_rule(self):
        hold_each_case(self, lambda root: check_layers.widget_faults(root, WIDGETS), WIDGET_CASES)


if __name__ == "__main__":
    unittest.main()
