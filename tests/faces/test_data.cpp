// The face data set: the face list, the suite, the text conversions and the
// protocol.

#include "AStringGrid.h"
#include "VentOzData.h"

#include <gtest/gtest.h>

namespace {

// Numbers the faces 10, 20, 30, 40 at indexes 0 to 3. The numbers differ from the positions, so a
// test can tell a shifted face from a new one, which InsertOzFace numbers by its place. The set
// passed in is filled and returned by reference.
TOzDataSet& fourFaces(TOzDataSet& d) {
    for (int i = 1; i <= 4; ++i)
        d.AddOzFace(10 * i, QStringLiteral("Лава %1").arg(i), 100.0 * i);
    return d;
}

TEST(OzFaceList, AddKeepsFirst32CharactersAndDefaults) {
    TOzDataSet d;
    const int i = d.AddOzFace(7, QString(40, QChar(u'Ж')), 350.0);
    ASSERT_EQ(i, 0);
    const TOzCoalface& f = d.OzCoalfaces[0];
    // The 40 characters given are cut to 32 without an error.
    EXPECT_EQ(f.ID.Name, QString(32, QChar(u'Ж')));
    EXPECT_EQ(f.ID.Number, 7);
    EXPECT_EQ(f.ID.Depth, 350.0);
    // The defaults of a new face.
    EXPECT_EQ(f.ID.RoofRocks, 1);
    EXPECT_EQ(f.ID.Lptk, 100.0);
    EXPECT_EQ(f.ID.Vconv, 1.1);
    EXPECT_EQ(f.ID.Vptk, 1.1);
    EXPECT_EQ(f.ID.Cdren, 3.5);
    EXPECT_EQ(f.ID.DrainKind, 1);
    EXPECT_EQ(f.ID.MixPlace, 1);
    EXPECT_EQ(f.ID.Kextr, 0.0);
    // The first, third and sixth places start as character code 0, the others as a space. The two
    // are different characters, so code that tests for a blank must not take one for the other.
    EXPECT_EQ(f.SchemeCode[0], QChar(0));
    EXPECT_EQ(f.SchemeCode[1], QChar(u' '));
    EXPECT_EQ(f.SchemeCode[2], QChar(0));
    EXPECT_EQ(f.SchemeCode[3], QChar(u' '));
    EXPECT_EQ(f.SchemeCode[4], QChar(u' '));
    EXPECT_EQ(f.SchemeCode[5], QChar(0));
    EXPECT_EQ(f.Mech.Shield, QChar(u' '));
    EXPECT_TRUE(f.Mech.Name.isEmpty());
}

TEST(OzFaceList, InsertAtTwoOfFour) {
    TOzDataSet d;
    fourFaces(d);
    // A mark on the face about to be shifted: it must turn up again at index 3, and the new face
    // at index 2 must not inherit it.
    d.OzCoalfaces[2].ID.Kdpl = 0.3;
    d.InsertOzFace(2);
    ASSERT_EQ(d.OzCoalfaces.size(), 5u);
    const TOzCoalface& n = d.OzCoalfaces[2];
    EXPECT_EQ(n.ID.Name, QStringLiteral("-=ОЗ=-"));
    // The number is the position counted from 1, so index 2 gives 3. The faces behind keep their
    // own numbers, and nothing is renumbered.
    EXPECT_EQ(n.ID.Number, 3);
    EXPECT_EQ(n.ID.Vconv, 1.1);
    EXPECT_EQ(n.ID.Kdpl, 0.0);
    EXPECT_EQ(d.OzCoalfaces[3].ID.Number, 30);
    EXPECT_EQ(d.OzCoalfaces[3].ID.Kdpl, 0.3);
    EXPECT_EQ(d.OzCoalfaces[4].ID.Number, 40);
    EXPECT_EQ(d.OzCoalfaces[1].ID.Number, 20);
}

TEST(OzFaceList, InsertOutsideTheList) {
    struct Case {
        int index;
        size_t where;
        bool defaults;
    };
    // An index outside the list still adds a face at the end, but not the same one. At 4 or beyond
    // it gets the defaults and the standard name; at -1 it stays bare, with zero rock code and
    // speed and an empty name.
    for (const Case& c : {Case{-1, 4, false}, Case{4, 4, true}, Case{99, 4, true}}) {
        TOzDataSet d;
        fourFaces(d);
        d.InsertOzFace(c.index);
        ASSERT_EQ(d.OzCoalfaces.size(), 5u) << c.index;
        const TOzCoalface& f = d.OzCoalfaces[c.where];
        EXPECT_EQ(f.ID.RoofRocks, c.defaults ? 1 : 0) << c.index;
        EXPECT_EQ(f.ID.Vconv, c.defaults ? 1.1 : 0.0) << c.index;
        EXPECT_EQ(f.ID.Name, c.defaults ? QStringLiteral("-=ОЗ=-") : QString()) << c.index;
        // The old last face has not moved, so the new one came after it.
        EXPECT_EQ(d.OzCoalfaces[3].ID.Number, 40) << c.index;
    }
}

TEST(OzFaceList, Delete) {
    struct Case {
        int faces;
        int index;
        std::vector<int> numbers;
    };
    // The edge cases differ: -1 removes the first face, while an index equal to the size removes
    // nothing. Deleting the only face leaves an empty list, with no replacement put in.
    for (const Case& c : {Case{1, 0, {}}, Case{4, -1, {20, 30, 40}}, Case{4, 2, {10, 20, 40}},
                          Case{4, 4, {10, 20, 30, 40}}, Case{4, 3, {10, 20, 30}}}) {
        TOzDataSet d;
        for (int i = 1; i <= c.faces; ++i)
            d.AddOzFace(10 * i, QString(), 0.0);
        d.DeleteOzFace(c.index);
        std::vector<int> numbers;
        for (const TOzCoalface& f : d.OzCoalfaces)
            numbers.push_back(f.ID.Number);
        EXPECT_EQ(numbers, c.numbers) << c.faces << " " << c.index;
    }
}

TEST(OzFaceList, CopyIsIndependent) {
    TOzDataSet d;
    d.AddOzFace(1, QStringLiteral("Первая"), 0.0);
    TOzCoalface& src = d.OzCoalfaces[0];
    src.Res.Qoz = 555.0;
    AddOzPlast(src.Suite);
    src.Suite.Plast[0].ID.Name = QStringLiteral("k5");
    TOzCoalface copy;
    CopyOzFace(copy, src);
    // The source is changed only after the copy, in the face and in its suite, so a copy that
    // shared either would show the new names.
    src.ID.Name = QStringLiteral("Изменена");
    src.Suite.Plast[0].ID.Name = QStringLiteral("k6");
    EXPECT_EQ(copy.ID.Name, QStringLiteral("Первая"));
    EXPECT_EQ(copy.Suite.Plast[0].ID.Name, QStringLiteral("k5"));
    EXPECT_EQ(copy.Res.Qoz, 555.0);
    EXPECT_EQ(copy.Suite.Count, 1);
}

// The figures of a series' positions are computed on one record with the
// data it held at each position: a face made from that record (inserted in
// its place, or copied from it) holds none of them, nor the results of a
// later position, which were made from them; the face it came from keeps
// its own.
TEST(OzFaceList, AFaceMadeFromAnotherHoldsNoneOfItsSeriesFigures) {
    // Face 1 and face 2 of a series of three stored on the record.
    auto seriesFace = [](TOzCoalface& f, int position) {
        f.ID.SeriesCount = 3;
        f.ID.SeriesNo = position;
        // Series figures are stored by position counted from 1. A face at position 2 holds those
        // of position 1 as well, since the later position needs them.
        for (size_t k = 1; k <= size_t(position); ++k) {
            f.SeriesI[k] = 6.26 * double(k);
            f.SeriesQ[k] = 989.39 * double(k);
            f.QdopPos[k] = 100.0 * double(k);
            f.SeriesHeld[k] = TOzSeriesHeld::ReleaseAndAir;
        }
        f.Res.State = TOzResState::Held;
        // The result on the record belongs to its current position: for position 2 it is 989.39 *
        // 2 = 1978.78.
        f.Res.Qoz = f.SeriesQ[size_t(position)];
    };
    // Results survive only in a copy of face 1, which rests on no earlier position. Those of face
    // 2 were made from the stored figures, and these do not go along with the copy.
    const struct {
        const char* what;
        int position;
        bool copy;
        bool resultsKept;
    } cases[] = {
        {"inserted before face 1", 1, false, false},
        {"inserted before face 2", 2, false, false},
        {"copied from face 1", 1, true, true},
        {"copied from face 2", 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TOzDataSet d;
        fourFaces(d);
        seriesFace(d.OzCoalfaces[1], c.position);
        // A plain C++ copy taken before the insertion. It keeps the series figures that CopyOzFace
        // drops, so it can serve as the reference for what the original must still hold.
        const TOzCoalface source = d.OzCoalfaces[1];
        d.InsertOzFace(1);
        // The insertion has moved the source from index 1 to 2, and the copy goes over the fresh
        // face at 1.
        if (c.copy)
            CopyOzFace(d.OzCoalfaces[1], d.OzCoalfaces[2]);
        const TOzCoalface& made = d.OzCoalfaces[1];
        // Runs over all three positions, so slots the source never filled are checked too.
        for (size_t k = 1; k <= 3; ++k) {
            EXPECT_EQ(made.SeriesHeld[k], TOzSeriesHeld::None) << k;
            EXPECT_EQ(made.SeriesI[k], 0.0) << k;
            EXPECT_EQ(made.SeriesQ[k], 0.0) << k;
            EXPECT_EQ(made.QdopPos[k], 0.0) << k;
        }
        // The state has to go together with the figure: a result of 0 still marked as held would
        // pass for a computed one.
        EXPECT_EQ(made.Res.State, c.resultsKept ? TOzResState::Held : TOzResState::None);
        EXPECT_EQ(made.Res.Qoz, c.resultsKept ? source.Res.Qoz : 0.0);
        // A copy is the face's input all the same.
        EXPECT_EQ(made.ID.SeriesNo, c.copy ? c.position : 0);
        EXPECT_EQ(made.ID.Name, c.copy ? source.ID.Name : QStringLiteral("-=ОЗ=-"));
        // The later position of the copy is refused naming face 1.
        EXPECT_EQ(OzSeriesPositionMissing(made), c.copy && c.position == 2 ? 1 : 0);
        // Index 2 is where the original now stands; neither the insertion nor the copying may
        // touch its figures.
        const TOzCoalface& kept = d.OzCoalfaces[2];
        EXPECT_EQ(kept.SeriesQ, source.SeriesQ);
        EXPECT_EQ(kept.SeriesHeld, source.SeriesHeld);
        EXPECT_EQ(kept.Res.Qoz, source.Res.Qoz);
    }
}

TEST(OzSuite, SixtyFifthSeamIsRefused) {
    TOzSvita s;
    // AddOzPlast returns the index of the new seam, 0 to 63. When the suite is full it returns -1
    // and the count stays, so a caller has to test the result before using it as an index.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(AddOzPlast(s), i);
    EXPECT_EQ(AddOzPlast(s), -1);
    EXPECT_EQ(s.Count, 64);
    // Only the last slot gets this number, so the search has to run to the end of the seams in use
    // to find it.
    s.Plast[63].ID.Number = 5;
    EXPECT_EQ(OzOnlySeam(s, 5), 63);
    EXPECT_EQ(OzOnlySeam(s, 6), -1);
    ClearOzSvita(s);
    EXPECT_EQ(OzOnlySeam(s, 5), -1);
}

TEST(OzSuite, MinedThickness) {
    struct Case {
        int seamNo;
        int layer;
        double expected;
    };
    TOzCoalface f;
    InitOzCoalface(f);
    const int k = AddOzPlast(f.Suite);
    // Resets whatever AddOzPlast filled in, so that the thicknesses set below alone decide the
    // result.
    f.Suite.Plast[size_t(k)].ID = {};
    f.Suite.Plast[size_t(k)].ID.Number = 12;
    f.Suite.Plast[size_t(k)].ID.Mp = 3.2;
    f.Suite.Plast[size_t(k)].ID.Mb1 = 1.5;
    f.Suite.Plast[size_t(k)].ID.Mb2 = 1.0;
    // Layer 0 counts as the first. Any layer past the second gets the rest of the seam, 3.2 - 1.5
    // - 1.0 = 0.7, which is not exact in binary, hence the tolerance. A seam number that is not in
    // the suite gives 0.
    for (const Case& c : {Case{12, 0, 1.5}, Case{12, 1, 1.5}, Case{12, 2, 1.0}, Case{12, 3, 0.7},
                          Case{12, 7, 0.7}, Case{13, 1, 0.0}}) {
        f.ID.SeamNo = c.seamNo;
        f.ID.LayerNo = c.layer;
        EXPECT_NEAR(MinedThickness(f), c.expected, 1e-12) << c.seamNo << " " << c.layer;
    }
}

TEST(OzSuite, SeamOrderKeepsPositiveValuesUpTo64) {
    TOzSvita s;
    AppendSeamOrder(s, 0);
    AppendSeamOrder(s, -3);
    for (int i = 1; i <= 70; ++i)
        AppendSeamOrder(s, i);
    EXPECT_EQ(s.OrderCount, 64);
    // A 1 in the first slot shows that 0 and -3 were skipped and took up no room. Of the values 1
    // to 70 the first 64 stay and 65 to 70 are dropped silently.
    EXPECT_EQ(s.Order[0], 1);
    EXPECT_EQ(s.Order[63], 64);
    ClearSeamOrder(s);
    EXPECT_EQ(s.OrderCount, 0);
}

TEST(OzSuite, ClearSatelliteReleaseOnlySeamsInUse) {
    TOzDataSet d;
    d.AddOzFace(1, QString(), 0.0);
    d.AddOzFace(2, QString(), 0.0);
    for (TOzCoalface& f : d.OzCoalfaces) {
        // One call puts only slot 0 in use. Slot 1 exists and can be written, but lies beyond the
        // count, which is where the clearing has to stop.
        AddOzPlast(f.Suite);
        f.Suite.Plast[0].SatRelease = {1.0, 2.0, 3.0};
        f.Suite.Plast[1].SatRelease = {4.0, 5.0, 6.0}; // not in use
    }
    d.ClearSatelliteRelease();
    for (const TOzCoalface& f : d.OzCoalfaces) {
        EXPECT_EQ(f.Suite.Plast[0].SatRelease, (std::array<double, 3>{0.0, 0.0, 0.0}));
        EXPECT_EQ(f.Suite.Plast[1].SatRelease[0], 4.0);
    }
}

TEST(OzConversions, TextsToCodes) {
    struct Case {
        const char16_t* text;
        int roofControl;
        int roofRocks;
    };
    // Each text goes through both conversions, which have their own fallbacks. An empty text gives
    // roof control 0 but an unknown one such as "x" gives 1, while both give rock code 2. Small
    // letters count here: "с" reads like "С".
    for (const Case& c : {Case{u"ПО", 1, 3}, Case{u"ПЗ", 3, 3}, Case{u"ЧЗ", 2, 4},
                          Case{u"О ", 0, 4}, Case{u"x", 1, 2}, Case{u"", 0, 2},
                          Case{u"П", 3, 2}, Case{u"ГС", 1, 4}, Case{u"С", 1, 5},
                          Case{u"с", 1, 5}, Case{u"И", 1, 1}, Case{u"з", 2, 2}}) {
        const QString t = QString::fromUtf16(c.text);
        EXPECT_EQ(RoofControlFromText(t), c.roofControl) << t.toStdString();
        EXPECT_EQ(RoofRocksFromText(t), c.roofRocks) << t.toStdString();
    }
    EXPECT_EQ(SystemFromText(QStringLiteral("КГП")), 4);
    // Unlike the roof texts, the system name is matched by case, and an unknown name gives 0.
    EXPECT_EQ(SystemFromText(QStringLiteral("кгп")), 0);
    EXPECT_EQ(SystemFromText(QStringLiteral("ВУП")), 8);
    EXPECT_EQ(GatePlaceFromText(QString()), 1);
    EXPECT_EQ(GatePlaceFromText(QStringLiteral("у")), 0);
    EXPECT_EQ(GatePlaceFromText(QStringLiteral("ПР")), 1);
    EXPECT_EQ(GasBasisFromText(QStringLiteral("П")), 0);
    EXPECT_EQ(GasBasisFromText(QStringLiteral("Ф")), 1);
    EXPECT_EQ(GasBasisFromText(QString()), 1);
    EXPECT_EQ(TextToByteDef(QStringLiteral(" 2 ")), 2);
    // Only the low byte is kept: 258 - 256 = 2. Spaces around the number are ignored, and a text
    // that is no whole number, such as "2,5", gives 0.
    EXPECT_EQ(TextToByteDef(QStringLiteral("258")), 2);
    EXPECT_EQ(TextToByteDef(QStringLiteral("2,5")), 0);
    EXPECT_TRUE(IsTextOne(QStringLiteral("1")));
    // No trimming here, unlike TextToByteDef: a leading space already makes it false.
    EXPECT_FALSE(IsTextOne(QStringLiteral(" 1")));
    EXPECT_EQ(MethodFromText(QStringLiteral("5")), 5);
    EXPECT_EQ(MethodFromText(QStringLiteral("6")), 0);
    EXPECT_EQ(MethodFromText(QStringLiteral("пять")), 0);
}

TEST(OzConversions, CodesToIndexes) {
    struct Case {
        int code;
        int system, winning, roofRocks, method;
    };
    // Each conversion has its own range and fallback. Code 6 is still valid for the system (6) and
    // the winning (5, one less than the code), but falls back to 1 for the roof rocks and to 0 for
    // the method.
    for (const Case& c : {Case{-1, 0, 0, 1, 0}, Case{0, 0, 0, 0, 0}, Case{1, 1, 0, 1, 1},
                          Case{5, 5, 4, 5, 5}, Case{6, 6, 5, 1, 0}, Case{7, 7, 0, 1, 0},
                          Case{8, 8, 0, 1, 0}, Case{9, 0, 0, 1, 0}}) {
        EXPECT_EQ(SystemFromCode(c.code), c.system) << c.code;
        EXPECT_EQ(WinningFromCode(c.code), c.winning) << c.code;
        EXPECT_EQ(RoofRocksFromCode(c.code), c.roofRocks) << c.code;
        EXPECT_EQ(MethodFromCode(c.code), c.method) << c.code;
    }
    // The first place turns a digit into an index one lower, so '3' gives 2, while the sixth keeps
    // it, so '3' gives 3. Unknown characters, and indexes out of range, give 0.
    EXPECT_EQ(SchemePos1FromChar(QChar(u'3')), 2);
    EXPECT_EQ(SchemePos1FromChar(QChar(u'4')), 0);
    EXPECT_EQ(SchemePos3FromChar(QChar(u'Ц')), 2);
    EXPECT_EQ(SchemePos3FromChar(QChar(u'ц')), 0);
    EXPECT_EQ(SchemePos6FromChar(QChar(u'3')), 3);
    EXPECT_EQ(SchemePos1FromIndex(3), 0);
    EXPECT_EQ(SchemePos3FromIndex(2), 2);
    EXPECT_EQ(SchemePos6FromIndex(3), 3);
    EXPECT_EQ(SchemePos6FromIndex(-1), 0);
}

TEST(OzProtocol, LinesEndWithCrLf) {
    TOzDataSet d;
    d.AddOzProtocolLine(QString());
    d.AddOzProtocolLine(QStringLiteral("Qоч = 1"));
    // Appended text gets no line end, so the next line added continues it; an empty line added at
    // the start leaves a bare line end.
    d.AppendOzProtocol(QStringLiteral("без конца "));
    d.AddOzProtocolLine(QStringLiteral("строки"));
    EXPECT_EQ(d.OzProtocol, QStringLiteral("\r\nQоч = 1\r\nбез конца строки\r\n"));
}

TEST(OzDataSet, NewAndUnits) {
    TOzDataSet d;
    // Leaves traces in the settings, the file name and the order grid first, so that finding them
    // empty afterwards is the work of New().
    d.OzConfig.Mine = QStringLiteral("Старая");
    d.OzFileName = QStringLiteral("a.ngi");
    d.OrderGrid().SetCells(0, 0, QStringLiteral("3"));
    d.New();
    EXPECT_TRUE(d.OzConfig.Mine.isEmpty());
    EXPECT_EQ(d.OzConfig.Basin, 5);
    EXPECT_EQ(d.OzConfig.Units, 0);
    EXPECT_EQ(d.OzConfig.UnitDivisor, 60);
    ASSERT_EQ(d.OzCoalfaces.size(), 1u);
    EXPECT_EQ(d.OzCoalfaces[0].ID.Name, QStringLiteral("Новая"));
    EXPECT_TRUE(d.OzFileName.isEmpty());
    EXPECT_TRUE(d.OrderGrid().Cells(0, 0).isEmpty());
    // The divisor goes with the unit code, 60 for 0 and 1 for 1. Setting Units through SetOzUnits
    // keeps the two in step.
    SetOzUnits(d.OzConfig, 1);
    EXPECT_EQ(d.OzConfig.UnitDivisor, 1);
    SetOzUnits(d.OzConfig, 0);
    EXPECT_EQ(d.OzConfig.UnitDivisor, 60);
}

} // namespace
