/*
 * Builds the HTML order page from a station's showcases and a record of order data, then checks it
 * once as a whole file against a stored page and otherwise by single fragments of its text. The
 * showcases live in the station while the ordered counts come in the data, and the page joins the
 * two by name. SmallStation sets up both sides, so it has to run before anything that looks up a
 * showcase. Text returns the page as a string; Write puts it into a file in the Windows-1252 code
 * page.
 */
#include "showcases/OrderForm.h"
#include "ShowcaseTestSupport.h"
#include "platform/TextCodec.h"

namespace {

using namespace showcasetest;

class OrderFormTest : public ShowcaseTest {
protected:
    // Registers a showcase with the station in two steps: AdoptVitrine takes ownership, and
    // VitrineList gets the plain pointer. The widths are the same throughout, 1050 for the print
    // and 1065 for the paper, and match the sizes in the delivered files.
    VLClassVitrineData* Showcase(const QString& name, int printHeight, int paperHeight, bool lit,
                                 const QString& language) {
        VLClassVitrineData* v = Station().AdoptVitrine(std::make_unique<VLClassVitrineData>(name));
        v->SetPrintHeight(printHeight);
        v->SetPrintWidth(1050);
        v->SetPaperHeight(paperHeight);
        v->SetPaperWidth(1065);
        v->SetIlluminated(lit);
        v->Language = language;
        Station().VitrineList.append(v);
        return v;
    }
    // Our small station "Astadt A&B": the collective showcase for tracks 1
    // and 2, a lit single showcase, a double one with "<" and "&" in its
    // name, one not ordered and one the list does not know.
    TOrderForm::Data SmallStation() {
        // Besides returning the data this adds the showcases to the station, so a test calls it
        // once; a second call would list them twice. "Gleis 4" exists with the count 0, whereas
        // "Gleis 9" has a count but no showcase, which gives the two ways of being left out.
        Showcase(QStringLiteral("Sammel-KVX"), 1350, 1350, false, QStringLiteral("DE"))->AUX =
            QStringLiteral("1,2,");
        Showcase(QStringLiteral("Gleis 1, A"), 960, 1000, true, QStringLiteral("DE/EN"));
        Showcase(QStringLiteral("Gleis 2, <Süd> & Nord"), 1350, 1350, false, QStringLiteral("DE/EN/FR"))
            ->setVitrineStyle(2);
        Showcase(QStringLiteral("Gleis 4"), 960, 960, false, QStringLiteral("DE"));
        TOrderForm::Data data;
        data.StationName = QStringLiteral("Astadt A&B");
        data.From = QDate(2024, 12, 15);
        data.To = QDate(2025, 12, 13);
        // This reason is the one that prints the description, which holds angle brackets and a
        // line break to test the escaping.
        data.Reason = TOrderForm::OtherReason;
        data.Description = QStringLiteral("Umbau <Gleis 2>\nneue Vitrinen");
        data.Rows = {{QStringLiteral("Gleis 1, A"), QStringLiteral("1"), true},
                     {QStringLiteral("Gleis 2, <Süd> & Nord"), QStringLiteral("3"), false},
                     {QStringLiteral("Gleis 4"), QStringLiteral("0"), true},
                     {QStringLiteral("Gleis 9"), QStringLiteral("2"), true},
                     {QStringLiteral("Sammel-KVX"), QStringLiteral("2"), false}};
        return data;
    }
    // The pieces are finished parts of one table and go onto the page in this order, so head and
    // end must enclose the rows and the spacer separates the two showcases.
    static QStringList Delivered() {
        QStringList lines = TOrderForm::DeliveredFilesHead();
        lines << TOrderForm::DeliveredFilesRow(QStringLiteral("*_Gleis_Sammel-KVX_Sicht1050_Papier_1065.pdf"),
                                               QStringLiteral("1050"), QStringLiteral("1065"),
                                               QStringLiteral("Sammel-KVX"), 2);
        lines << TOrderForm::DeliveredFilesRow(QStringLiteral("&nbsp;"), QStringLiteral("1050"),
                                               QStringLiteral("1065"), QStringLiteral("Sammel-KVX"), 2);
        lines << TOrderForm::DeliveredFilesSpacer();
        lines << TOrderForm::DeliveredFilesRow(QStringLiteral("*_Gleis_1_Sicht1050_Papier_1065.pdf"),
                                               QStringLiteral("1050"), QStringLiteral("1065"),
                                               QStringLiteral("Gleis 1, A"), 1);
        lines << TOrderForm::DeliveredFilesEnd();
        return lines;
    }
};

TEST_F(OrderFormTest, SmallStationMatchesTheGoldenFile) {
    const QString file = TOrderForm::FileName(sandbox.TempFolder(), QStringLiteral("Astadt A&B"));
    EXPECT_EQ(file, sandbox.TempFolder() + "Astadt A&B_BANF.html");
    TOrderForm::Write(Station(), SmallStation(), Delivered(), file);
    const QString golden = kvxtest::Sandbox::FixturePath(QStringLiteral("showcases/order-form.html"));
    // With this variable set the stored page is overwritten by the new one first, so the
    // comparison below passes whatever was written. Set it just to accept a wanted change, and
    // look at the difference in the fixture afterwards.
    if (qEnvironmentVariableIsSet("KVX_UPDATE_GOLDEN"))
        kvx::TextFile::WriteBytes(golden, sandbox.ReadFile(file));
    // Compares raw bytes, so the encoding and the line ends count as well as the text.
    EXPECT_EQ(sandbox.ReadFile(file), sandbox.ReadFile(golden));
    // Nothing to complain about: every ordered showcase but the unknown one
    // is listed.
    EXPECT_EQ(Ui().BoxLog(), QStringList());
}

TEST_F(OrderFormTest, UserTextsCannotBreakThePage) {
    const QString page = TOrderForm::Text(Station(), SmallStation(), {});
    EXPECT_TRUE(page.contains("<font style=\"text-align:justify;\">Astadt A&amp;B</font></div>"));
    // The brackets are escaped but the break is real markup. That needs the escaping to come
    // before the line break is turned into a tag, or the tag would be escaped too.
    EXPECT_TRUE(page.contains("Sonstiger Grund: <br />Umbau &lt;Gleis 2&gt;<br />neue Vitrinen"));
    EXPECT_TRUE(page.contains("<td class=\"c3\">Gleis 2, &lt;Süd&gt; &amp; Nord</td>"));
    EXPECT_FALSE(page.contains("<Süd>"));
    // Neither the unknown showcase nor the one not ordered is listed.
    EXPECT_FALSE(page.contains("Gleis 9"));
    EXPECT_FALSE(page.contains("<td class=\"c3\">Gleis 4</td>"));
    // Without delivered files the two rules follow each other.
    EXPECT_TRUE(page.contains("</table>\n<div><hr style=\"width: 100%; height: 2px;\" /><br /><div><hr"));
    // The file name holds no path separators of the station name.
    EXPECT_EQ(TOrderForm::FileName(QStringLiteral("/tmp/x"), QStringLiteral("A/B: C")),
              QStringLiteral("/tmp/x/A_B_ C_BANF.html"));
}

// The tracks of the collective showcase are listed as the editor ticked
// them, letters in their numbers included.
TEST_F(OrderFormTest, TheCollectiveShowcasesTracksKeepTheirLetters) {
    TOrderForm::Data data = SmallStation();
    // Replaces the "1,2," that SmallStation has just set. The list is split at its commas, and
    // what stands between them follows "Gleis " whole, so "2 links" gives "Gleis 2 links".
    Station().getVitrineByName(QStringLiteral("Sammel-KVX"))->AUX = QStringLiteral("1,2 links,10i,");
    const QString page = TOrderForm::Text(Station(), data, {});
    for (const char* track : {"Gleis 1", "Gleis 2 links", "Gleis 10i"})
        EXPECT_TRUE(page.contains(QStringLiteral("<td class=\"c4\">") + track + "</td>")) << track;
    // "nks" is what remains of "2 links" when its first four characters are lost.
    EXPECT_FALSE(page.contains(">Gleis nks</td>"));
}

TEST_F(OrderFormTest, ReasonsAndMissingCollectiveShowcase) {
    TOrderForm::Data data;
    data.StationName = QStringLiteral("Bdorf");
    data.From = QDate(2025, 1, 1);
    data.To = QDate(2025, 6, 30);
    // The station has no showcases here. A missing single showcase is passed over in silence, as
    // "Gleis 9" is in the golden page, but a missing collective one must be reported.
    data.Rows = {{QStringLiteral("Sammel-KVX"), QStringLiteral("1"), false}};
    for (const auto& [reason, text] :
         {std::pair{TOrderForm::TimetableChange, "Fahrplanwechsel</font>"},
          std::pair{TOrderForm::OrderedByOperator, "Bestellung durch EVU</font>"}}) {
        // Every call of Text reports the missing showcase again, so the log is emptied for each
        // reason.
        Ui().Clear();
        data.Reason = reason;
        // Filled in although neither reason prints it, to show that a leftover description stays
        // off the page.
        data.Description = QStringLiteral("nicht gedruckt");
        const QString page = TOrderForm::Text(Station(), data, {});
        EXPECT_TRUE(page.contains(QStringLiteral("<font style=\"text-align:justify;\" >") + text));
        EXPECT_FALSE(page.contains("nicht gedruckt"));
        EXPECT_TRUE(
            page.contains("Zeitraum:&nbsp;&nbsp;</font><font style=\"text-align:justify;\">01.01.2025</font>"
                          "<font> bis </font><font>30.06.2025</font></div>"));
        // The collective showcase is ordered but not in the list.
        EXPECT_EQ(
            Ui().BoxLog(),
            QStringList{"Error/Ok: Fehler:\n\nDie Vitrine Sammel-KVX konnte nicht verarbeitet werden."});
        // The tracks table stays empty.
        EXPECT_TRUE(page.contains("<td class=\"c1\">Gleise:</td>\n</tr>\n</table>\n"));
    }
}

TEST_F(OrderFormTest, CharactersOutsideTheCodePageBecomeReferences) {
    TOrderForm::Data data;
    // Windows-1252 has "ó" and "Ä" but not "Ł" and "ź". The last two turn into the references 321
    // and 378, their Unicode numbers in decimal, and the others stay single characters.
    data.StationName = QStringLiteral("Łódź Ä");
    const QString file = sandbox.TempFolder() + "banf.html";
    TOrderForm::Write(Station(), data, {}, file);
    const QString text = kvx::TextCodec::DecodeWindows1252(sandbox.ReadFile(file));
    EXPECT_TRUE(text.contains(QStringLiteral("&#321;ód&#378; Ä")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</body></html>\r\n")));
    // The one pair of carriage return and line feed is the one at the very end; the lines before
    // it end in a plain line feed.
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), 1);
}

} // namespace
