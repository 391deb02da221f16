/*
 * Drives the picture dialog of a train item against a small picture folder written to disk before
 * each test. SetUp creates the files and shows one train. Open first queues the steps that run
 * inside the dialog and then calls EditCell, which shows it; a button press ends the dialog and
 * the test compares the stored image name. That name is folder and base name joined by a
 * backslash, without extension.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "CellTestSupport.h"
#include "poster/VLEPS.h"

namespace {

using kvxtest::Press;
using kvxtest::Train;

class DialogCellImageTest : public kvxtest::CellTest {
protected:
    void SetUp() override {
        CellTest::SetUp();
        const QString cars = TVLEPS::getWaggonImagePath() + "ICE/";
        QDir().mkpath(cars);
        // b.EPS has an upper-case extension and is still expected in the tree; c has a bitmap but
        // no EPS file and must stay out.
        for (const char* name : {"a.eps", "b.EPS", "c.bmp"})
            Touch(cars + name);
        // These bitmaps are the previews of a and b: 400 x 300 is larger than the 204 x 107
        // preview, 50 x 20 fits into it.
        QImage(400, 300, QImage::Format_RGB32).save(cars + "a.bmp");
        QImage small(50, 20, QImage::Format_RGB32);
        small.fill(Qt::red);
        small.save(cars + "b.bmp");
        QDir().mkpath(TVLEPS::getTractionUnitImagePath() + "Loks/");
        Touch(TVLEPS::getTractionUnitImagePath() + "Loks/br101.eps");
        TrainList trains;
        trains.push_back(Train("07.05", "IC", "100", {"s", "2"}));
        ShowTrains(std::move(trains));
    }
    static void Touch(const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Waggons[0] is the head made from "s", so the car "2" stands at index 1.
    TVLWaggon& Car() { return *FirstTrain().Waggons[1]; }
    bool Open(const TVLWaggon& item, std::function<void(TFormCellImage&)> steps,
              const QString& button = "btOk") {
        Ui().OnDialog([=](QDialog& dialog) {
            steps(static_cast<TFormCellImage&>(dialog));
            return Press(button)(dialog);
        });
        return Editors().EditCell(2, item.GridCol, true, &pages);
    }
    static QStringList Children(const QTreeWidget* tree, const QString& folder) {
        QStringList names;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            if (tree->topLevelItem(i)->text(0) == folder) {
                for (int j = 0; j < tree->topLevelItem(i)->childCount(); ++j)
                    names << tree->topLevelItem(i)->child(j)->text(0);
            }
        }
        // Sorted so that comparisons do not depend on the order in the tree.
        names.sort();
        return names;
    }
};

TEST_F(DialogCellImageTest, TheTreeListsTheEpsPicturesOfTheItemsFolder) {
    Car().SetImageFile("ICE\\b");
    EXPECT_TRUE(Open(Car(), [](TFormCellImage& d) {
        EXPECT_EQ(Children(d.TreeView1, "ICE"), QStringList({"a", "b"}));
        EXPECT_EQ(d.GetSelectedImageFile(), "ICE\\b");
        // A small picture is shown at its own size.
        EXPECT_EQ(d.Preview->pixmap().size(), QSize(50, 20));
        EXPECT_TRUE(d.btReset->isEnabled());
        d.UpdateListSelection("ICE\\a");
    }));
    EXPECT_EQ(Car().ImageFile(), "ICE\\a");
    EXPECT_EQ(Editors().FormCellImage()->Tag, 1);
}

TEST_F(DialogCellImageTest, HeadsUseTheLocomotiveFolder) {
    Open(
        FirstTrain().Waggons[0].operator*(),
        [](TFormCellImage& d) {
            // One top-level node: the ICE folder of the cars is not mixed in.
            EXPECT_EQ(d.TreeView1->topLevelItemCount(), 1);
            EXPECT_EQ(Children(d.TreeView1, "Loks"), QStringList({"br101"}));
        },
        "btCancel");
}

TEST_F(DialogCellImageTest, AnUnknownPictureOpensWithNothingSelected) {
    Car().SetImageFile("ICE\\gibtsnicht");
    EXPECT_FALSE(Open(
        Car(),
        [](TFormCellImage& d) {
            EXPECT_EQ(d.GetSelectedImageFile(), "");
            EXPECT_TRUE(d.Preview->pixmap().isNull());
            // A folder node: no preview, nothing to remove.
            d.TreeView1->setCurrentItem(d.TreeView1->topLevelItem(0));
            EXPECT_EQ(d.GetSelectedImageFile(), "");
            EXPECT_FALSE(d.btReset->isEnabled());
            // A large picture is stretched to the preview.
            d.UpdateListSelection("ICE\\a");
            // Width and height are scaled separately, 400 to 204 and 300 to 107, so the
            // proportions are not kept.
            EXPECT_EQ(d.Preview->pixmap().size(), QSize(204, 107));
        },
        "btCancel"));
    EXPECT_EQ(Car().ImageFile(), "ICE\\gibtsnicht");
}

TEST_F(DialogCellImageTest, RemovingThePictureWritesAtOnce) {
    Car().SetImageFile("ICE\\a");
    // No btOk follows: btReset by itself has to end the dialog with a true answer.
    Ui().OnDialog(Press("btReset"));
    EXPECT_TRUE(Editors().EditCell(2, Car().GridCol, true, &pages));
    EXPECT_EQ(Car().ImageFile(), "");
    EXPECT_EQ(Editors().FormCellImage()->Tag, 1);
}

} // namespace
