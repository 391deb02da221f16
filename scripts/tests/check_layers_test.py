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


class OwnershipRules(unittest.TestCase):
    def faults_with(self, path, text):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            for name, content in {**TREE, path: text}.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(content)
            return check_layers.ownership_faults(root)

    def test_the_tree_without_faults_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            for name, content in TREE.items():
                (root / name).parent.mkdir(parents=True, exist_ok=True)
                (root / name).write_text(content)
            self.assertEqual(check_layers.ownership_faults(root), [])

    def test_each_rule(self):
        for what, path, text, fault in CASES:
            with self.subTest(what):
                faults = self.faults_with(path, text)
                if fault is None:
                    self.assertEqual(faults, [])
                else:
                    self.assertEqual(len(faults), 1, faults)
                    self.assertIn(f"{path}:", faults[0])
                    self.assertIn(fault, faults[0])


if __name__ == "__main__":
    unittest.main()
