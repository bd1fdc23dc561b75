/*
 * Checks string lists, text helpers, text streams, attribute maps and attribute sets by their
 * results, their error messages and the exact bytes they write. A map gives each name a type and a
 * byte offset; a set works over a map and keeps the values at those offsets in storage of its own.
 * The set tests therefore define or read the map first and then reach values by name or by offset.
 * The stream of a TAutoAttrSet has the map in front of the size and the values, while that of a
 * plain TAttrSet begins with the size and relies on a map given to its constructor.
 */
#include "AttrSet.h"
#include "Boolv.h"
#include "StreamRoundTrip.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <ostream>

#include <gtest/gtest.h>

// Failures show names and messages as text.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {
// Turns the expected exception into its message, so that one EXPECT_EQ checks both that it came
// and what it says. An empty result means f returned normally; an exception of another class
// passes through and fails the test.
template <class F> QString vectorError(F f) {
    try {
        f();
    } catch (const EVectorError& e) {
        return e.Message();
    }
    return QString();
}
// For errors that must not be an EVectorError. That class is caught first and yields only its
// name, so it cannot be mistaken for the runtime_error text a test expects.
template <class F> QString plainError(F f) {
    try {
        f();
    } catch (const EVectorError&) {
        return "EVectorError";
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// Counts its living instances in an int of the caller, which shows when a set destroys what it
// owns. The int is held by reference, so it must be declared before the set and outlive it.
class Counted : public TVectorObject {
public:
    explicit Counted(int& alive) : m_alive(alive) { ++m_alive; }
    ~Counted() override { --m_alive; }

private:
    int& m_alive;
};
} // namespace

// ---- string list, types and text helpers

TEST(StrLst, CaseInsensitiveListOperations) {
    TStrLst l;
    for (const char* s : {"b", "A", "c"})
        l.AddString(s);
    l.Sort();
    EXPECT_EQ(l.GetString(0), "A");
    EXPECT_EQ(l.GetString(2), "c");
    // This lookup is what shows that case is ignored; the order A, b, c would also come out of a
    // plain byte comparison.
    EXPECT_EQ(l.IndexOf("C"), 2);
    TStrLst u, w;
    u.AddString("abc");
    w.AddString("ABC");
    EXPECT_TRUE(u.EqualTo(w));
    // Shrinking drops "b" and "c" for good: growing back to 3 gives empty strings, not the former
    // ones.
    l.SetCount(1);
    l.SetCount(3);
    EXPECT_EQ(l.GetString(1), "");
    TStrLst m;
    for (const char* s : {"x", "y", "z"})
        m.AddString(s);
    // The item is taken out and put in at its final index: x y z becomes y z x.
    m.MoveString(0, 2);
    EXPECT_EQ(m.GetString(0), "y");
    EXPECT_EQ(m.GetString(2), "x");
    // The list is its own source here, so the number of items to append has to be fixed before the
    // first one is added. The result is y z x y z x.
    m.Concat(m);
    EXPECT_EQ(m.Count(), 6);
    m.Delete(0);
    EXPECT_EQ(m.GetString(2), "y");
    TPointerVector plain;
    EXPECT_EQ(vectorError([&] { m.Assign(plain); }), "Class TStrLst: Assign error");
    EXPECT_EQ(vectorError([&] { m.EqualTo(plain); }), "Class TStrLst: Incompatible classes");
}

TEST(StrLst, StreamLayoutAndShortStream) {
    TStrLst l;
    l.AddString("ab");
    l.AddString("");
    TVMemStream s;
    l.WriteToStream(s);
    // A 4-byte count, then for each string a 4-byte length and its characters: 4 + 6 + 4 = 14
    // bytes.
    EXPECT_EQ(s.Size(), 4 + (4 + 2) + 4);
    s.Seek(0);
    TStrLst r;
    r.ReadFromStream(s);
    EXPECT_TRUE(r.EqualTo(l));
    TVMemStream cut;
    // Eight bytes end right after the length of "ab", so the read fails on the missing characters.
    cut.Write(s.Memory(), 8);
    cut.Seek(0);
    EXPECT_THROW(r.ReadFromStream(cut), EVStream);
}

TEST(AttrTypes, LookupByName) {
    struct Case {
        const char* name;
        int code;
    };
    // Names are matched without regard to case.
    for (const Case c : {Case{"float64", 13}, Case{"Int8", 1}, Case{"WIDESTRING", 15}})
        EXPECT_EQ(AttrTypeByName(c.name), c.code);
    EXPECT_EQ(plainError([] { AttrTypeByName("Int9"); }),
              "AttrTypeByName error: wrong attribute name 'Int9'");
    EXPECT_EQ(AttrTypeSize(atFloat80), 10);
    // Type 0 gets size 0 rather than an error, unlike an unknown name above.
    EXPECT_EQ(AttrTypeSize(0), 0);
}

TEST(TextHelpers, QuotingAndPositions) {
    struct Case {
        QString text, unquoted;
    };
    EXPECT_EQ(QuoteStringSingle("it's"), "'it''s'");
    // Quotes come off only when the first and last characters are the same quote, so 'ab" stays
    // whole. Inside, a doubled quote becomes one, and a single one, as in 'a'b', is kept.
    for (const Case& c : {Case{"'it''s'", "it's"}, Case{"x", "x"}, Case{"'ab\"", "'ab\""},
                          Case{"''", ""}, Case{"\"a\"\"b\"", "a\"b"}, Case{"'a'b'", "a'b"}})
        EXPECT_EQ(UnquoteString(c.text), c.unquoted) << c.text.toStdString();
    // Positions count from 1 and 0 means not found. The search includes the start position, and a
    // start of 0 acts like 1.
    EXPECT_EQ(CharPosFrom('a', "abca", 2), 4);
    EXPECT_EQ(CharPosFrom('b', "abca", 3), 0);
    EXPECT_EQ(CharPosFrom('a', "abca", 0), 1);
    EXPECT_EQ(CountChar('a', "abca"), 2);
    EXPECT_TRUE(IsAsciiWide(""));
    EXPECT_FALSE(IsAsciiWide(QStringLiteral("я")));
}

TEST(TextStream, LinesAreWrittenWhenTheNextComes) {
    TVMemStream s;
    {
        TVTextStream t(&s, true);
        t.Indent = "  ";
        t.WriteLine("{");
        t.WriteLine("}");
        // The second line is still held back: 5 bytes are the indent of two spaces, the brace and
        // CR LF. FlushLine brings the total to 10.
        EXPECT_EQ(s.Size(), 5);
        t.FlushLine();
        EXPECT_EQ(s.Size(), 10);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(s.Memory()), s.Size()),
                  "  {\r\n  }\r\n");
    }
    s.Seek(0); // reading starts where the binary stream stands
    TVTextStream r(&s, false);
    // The trimmed read loses the indent, the plain one below keeps it. The end is reported as soon
    // as the last line has been taken, without a further empty read.
    EXPECT_EQ(r.ReadTrimmedLine(), "{");
    EXPECT_FALSE(r.Eof());
    EXPECT_EQ(r.ReadLine(), "  }");
    EXPECT_TRUE(r.Eof());
}

// ---- attribute maps

TEST(AttrMap, PlacementAndDefinitions) {
    TAttrMap m;
    // SafeDefine returns the offset of a new value, or -1 when the name already exists, in
    // whatever case, with the same type. Another type for a known name is an error, and Define
    // refuses a known name even with the same type.
    EXPECT_EQ(m.SafeDefine(".Weight", atFloat64), 0);
    EXPECT_EQ(m.SafeDefine(".weight", atFloat64), -1);
    EXPECT_EQ(vectorError([&] { m.SafeDefine(".Weight", atInt32); }),
              "Class TAttrMap: attribute '.Weight' already defined");
    EXPECT_EQ(vectorError([&] { m.Define(".Weight", atFloat64); }),
              "Class TAttrMap: attribute '.Weight' already defined");
    EXPECT_EQ(vectorError([&] { m.SafeDefine("", atInt32); }),
              "Class TAttrMap: Error in parameters");
    EXPECT_EQ(vectorError([&] { m.SafeDefine("bad", 99); }), "Class TAttrMap: Error in parameters");
    EXPECT_EQ(vectorError([&] { m.Offset("none"); }),
              "Class TAttrMap: attribute 'none' not defined");

    TAttrMap g;
    EXPECT_EQ(g.SafeDefine(".X", atFloat64), 0);
    EXPECT_EQ(g.SafeDefine(".Y", atFloat64), 8);
    EXPECT_EQ(g.SafeDefine(".Z", atFloat64), 16);
    EXPECT_TRUE(g.Drop(".Y"));
    EXPECT_FALSE(g.Drop(".Y"));
    // Dropping .Y leaves a hole at bytes 8 to 15. The 4-byte value goes into its start; the 4
    // bytes left at 12 are too few for a Float64, so "d" goes behind .Z, which ends at 23.
    EXPECT_EQ(g.SafeDefine("f", atFloat32), 8);
    EXPECT_EQ(g.SafeDefine("d", atFloat64), 24);
    TAttrMap h;
    h.SafeDefine(".X", atFloat64);
    h.SafeDefine(".Y", atFloat64);
    h.Drop(".X");
    EXPECT_EQ(h.SafeDefine("i", atInt32), 16); // the hole in front is never reused
    // Indexes follow the names, not the offsets or the order of definition.
    EXPECT_EQ(g.IndexOf("D"), 2);              // .X, .Z, d, f
    EXPECT_EQ(g.NameAt(0), ".X");
}

TEST(AttrMap, BinaryAndTextForms) {
    TAttrMap m;
    // Defined out of name order on purpose, so that the sorted output below proves something.
    m.Define("b", atInt32);
    m.Define("a", atString);
    m.Define("c", atFloat80);
    TVMemStream s;
    m.WriteToStream(s);
    s.Seek(0);
    TAttrMap r;
    r.ReadFromStream(s);
    EXPECT_EQ(r.Count(), 3);
    EXPECT_EQ(r.Offset("c"), m.Offset("c"));
    EXPECT_EQ(r.AttrType("a"), atString);
    // Key order, as the text form has it, whatever the tree's shape.
    s.Seek(4);
    // Offset 4 is just past the count, so the name of the first entry comes next: "a", although
    // "b" was defined first.
    EXPECT_EQ(s.ReadString(), "a");

    struct Bad {
        int type;
        int32_t offset;
    };
    // The last: one value far beyond what its definitions can take (found
    // by fuzzing: every set over such a map allocated the room).
    for (const Bad b : {Bad{0, 0}, Bad{16, 0}, Bad{atInt32, -4}, Bad{atInt32, 278462460}}) {
        // One entry made by hand: the count, then name, type byte and offset. Types 0 and 16 and a
        // negative offset are refused on reading, so a damaged map never gets as far as a set.
        TVMemStream bad;
        bad.WriteInt32(1);
        bad.WriteString("x");
        bad.WriteByte(uint8_t(b.type));
        bad.WriteInt32(b.offset);
        bad.Seek(0);
        EXPECT_EQ(vectorError([&] { r.ReadFromStream(bad); }),
                  "Class TAttrMap: Error in parameters");
    }

    TVMemStream t;
    {
        // The writer lives only in this block, so its last line must have reached the stream
        // before the bytes are compared.
        TVTextStream w(&t, true);
        m.WriteText(w);
    }
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(t.Memory()), t.Size()),
              "{\r\na: String\r\nb: Int32\r\nc: Float80\r\n}\r\n");
    t.Seek(0);
    TVTextStream rd(&t, false);
    TAttrMap back;
    back.ReadText(rd);
    EXPECT_EQ(back.Count(), 3);
    EXPECT_EQ(back.AttrType("c"), atFloat80);
    TVMemStream junk;
    // Text that begins with something else than the opening brace is a format error.
    junk.Write("x\r\n", 3);
    junk.Seek(0);
    TVTextStream jr(&junk, false);
    EXPECT_EQ(vectorError([&] { back.ReadText(jr); }), "Class TAttrMap: Wrong text stream format");
}

// ---- attribute sets

TEST(AttrSet, StorageGrowsOnlyAsValuesAreTouched) {
    TAttrMap m;
    const int32_t o = m.Define("w", atFloat64);
    m.Define("s", atString);
    TAttrSet set(&m);
    EXPECT_EQ(set.Count(), 0);
    // Starts at 1 so that the 0 below proves the getter wrote to it.
    double v = 1;
    set.GetValue("w", atFloat64, &v);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(set.Count(), 0);
    EXPECT_EQ(set.GetString("s"), "");
    EXPECT_EQ(set.Count(), 0);
    // Access by offset makes the storage reach to the end of the value, unlike the reads by name
    // above, which answer zero or empty and leave the size alone. The string defined after it
    // still has no storage.
    EXPECT_EQ(set.GetFloat64At(o), 0);
    EXPECT_EQ(set.Count(), o + 8);
    // The name is looked up in the map, so the message names TAttrMap, not the set.
    EXPECT_EQ(vectorError([&] { set.GetInt32("none"); }),
              "Class TAttrMap: attribute 'none' not defined");
}

TEST(AttrSet, TextConversionsTable) {
    TAttrMap m;
    for (auto [name, type] : std::initializer_list<std::pair<const char*, int>>{{"b", atBool},
                                                                                {"f", atFloat64},
                                                                                {"c", atChar},
                                                                                {"i8", atInt8},
                                                                                {"u32", atUInt32},
                                                                                {"s", atString},
                                                                                {"p", atPointer},
                                                                                {"x", atFloat80}})
        m.Define(name, type);
    struct Case {
        const char* name;
        QString text;
        QString read;  // GetAsString afterwards, when no error
        QString error; // expected message
    };
    // Some rows are less plain. An integer too large for its type wraps: -129 + 256 = 127 in an
    // Int8. A comma is taken as the decimal point, but not together with a dot. A character may be
    // given by its code, as "#9", and an empty text gives code 0. A pointer accepts only blank
    // text here, which clears it.
    const std::vector<Case> cases = {
        {"b", "  yes ", "True", ""},
        {"b", QStringLiteral("ДА"), "True", ""},
        {"b", QStringLiteral("нет"), "", "Class TAttrSet: attribute 'b' has different type"},
        {"b", "0", "False", ""},
        {"f", "3,5", "3.5", ""},
        {"f", "2.25", "2.25", ""},
        {"f", "abc", "", "Can't convert 'abc' to float"},
        {"f", "1,234.5", "", "Can't convert '1,234.5' to float"},
        {"x", "0.1", "0.1", ""},
        {"c", "#9", "#9", ""},
        {"c", "A", "A", ""},
        {"c", "#300", "", "Illegal character '#300'"},
        {"c", "", "#0", ""},
        {"i8", "-129", "127", ""},
        {"u32", "4294967295", "4294967295", ""},
        {"u32", "12x", "", "'12x' is not a valid integer value"},
        {"s", "it's", "it's", ""},
        {"p", " ", "", ""},
        {"p", "1", "", "Class TAttrSet: attribute 'p' has different type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " <- " + c.text.toStdString());
        // A new set for each row, so that no value from the row before can pass for a result.
        TAttrSet set(&m);
        QString err;
        // The rows expect errors of different classes, so they are caught by their common base and
        // compared by text.
        try {
            set.SetAsString(c.name, c.text);
        } catch (const std::exception& e) {
            err = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(err, c.error);
        if (c.error.isEmpty()) {
            EXPECT_EQ(set.GetAsString(c.name), c.read);
        }
    }
}

TEST(AttrSet, ReferencesAreSlotsOwnedByTheSet) {
    int alive = 0;
    TAttrMap m;
    m.Define("obj", atAutoFree);
    m.Define("ptr", atPointer);
    m.Define("txt", atString);
    m.Define("w", atWideString);
    {
        TAttrSet a(&m);
        // The set takes ownership; from here on only the set decides when the object dies.
        a.SetAutoFree("obj", std::make_unique<Counted>(alive));
        int target = 0;
        a.SetPointer("ptr", &target);
        a.SetString("txt", QStringLiteral("текст"));
        EXPECT_EQ(alive, 1);
        // A slot index, never an address, sits in the 4 bytes.
        uint32_t raw = 0;
        // Copied out with memcpy because storage bytes need not be aligned for a uint32_t.
        std::memcpy(&raw, a.Data() + m.Offset("ptr"), 4);
        EXPECT_GT(raw, 0u);
        EXPECT_LT(raw, 10u);

        TAttrSet b(&m);
        b.Assign(a);
        // An owned object is not shared by Assign, since both sets would then destroy it. The
        // plain pointer, owned by neither, is copied.
        EXPECT_EQ(b.GetAutoFree("obj"), nullptr);
        EXPECT_EQ(b.GetPointer("ptr"), &target);
        EXPECT_EQ(b.GetString("txt"), QStringLiteral("текст"));
        a.SetString("txt", "changed");
        // The text was copied into b's own slot, so a change in a does not reach it.
        EXPECT_EQ(b.GetString("txt"), QStringLiteral("текст"));
        a.ClearValue("obj");
        EXPECT_EQ(alive, 0);
        // Clearing destroyed the first object at once. A second one is put in so that the
        // destructor of the set has something to release at the end of the block.
        a.SetAutoFree("obj", std::make_unique<Counted>(alive));
    }
    // Exactly 0: a leak would leave 1, and a second destruction would make the count negative.
    EXPECT_EQ(alive, 0);
}

TEST(AttrSet, AutoSetStreamRoundTripAndTruncation) {
    int alive = 0;
    TAutoAttrSet a;
    a.Map()->Define("n", atInt16);
    a.Map()->Define("s", atString);
    a.Map()->Define("w", atWideString);
    a.Map()->Define("x", atFloat80);
    a.Map()->Define("o", atAutoFree);
    a.SetInt16At(a.Map()->Offset("n"), -300);
    a.SetString("s", QStringLiteral("строка"));
    const QString wide = QStringLiteral("漢字 и кириллица");
    a.SetValue("w", atWideString, &wide);
    a.SetFloat80At(a.Map()->Offset("x"), 1.0L / 3);
    a.SetAutoFree("o", std::make_unique<Counted>(alive));
    TVMemStream s;
    a.WriteToStream(s);
    s.Seek(0);
    TAutoAttrSet b;
    b.ReadFromStream(s);
    EXPECT_EQ(b.GetAsString("n"), "-300");
    EXPECT_EQ(b.GetString("s"), QStringLiteral("строка"));
    QString w;
    b.GetValue("w", atWideString, &w);
    EXPECT_EQ(w, wide);
    // One third has no exact binary form, so equality shows that the value passed through the
    // stream without losing precision.
    EXPECT_EQ(b.GetFloat80At(b.Map()->Offset("x")), 1.0L / 3);
    EXPECT_EQ(b.GetAutoFree("o"), nullptr); // a reference of the writer means nothing here
    // Every proper prefix must fail, from the empty one to the one short by a single byte. The
    // class of the error depends on where the cut falls, so any exception will do.
    for (int32_t cut = 0; cut < s.Size(); ++cut) {
        TVMemStream part;
        part.Write(s.Memory(), cut);
        part.Seek(0);
        TAutoAttrSet c;
        EXPECT_ANY_THROW(c.ReadFromStream(part)) << cut;
    }
    TVMemStream neg;
    // A plain set's stream starts with its size, so this one number is enough to be refused.
    neg.WriteInt32(-5);
    neg.Seek(0);
    TAttrSet plain(a.Map());
    EXPECT_EQ(vectorError([&] { plain.ReadFromStream(neg); }),
              "Class TAttrSet: Wrong vector size (-5)");
}

// A stated size far beyond the map and the stream fails before the set's
// storage is made, for a map with fields and for one without.
TEST(AttrSet, AHugeStatedSizeFailsBeforeAllocating) {
    TAttrMap withFields;
    withFields.Define("n", atInt32);
    withFields.Define("s", atString);
    TAttrMap empty;
    for (TAttrMap* m : {&withFields, &empty}) {
        TVMemStream s;
        // About a billion bytes are stated but only 12 follow. With fields, 8 of them serve the
        // number and the empty string before the rest runs out; with the empty map all 12 are
        // storage outside any definition. Both end in the stream's own error and leave the set
        // empty.
        s.WriteInt32(1 << 30);
        s.WriteInt32(7);
        s.WriteInt32(0);
        s.WriteInt32(0);
        s.Seek(0);
        TAttrSet set(m);
        EXPECT_EQ(plainError([&] { set.ReadFromStream(s); }),
                  "Class TVMemStream:\r\nRead after end error");
        EXPECT_EQ(set.Count(), 0);
    }
}

// A set that carries its map: a value placed far out with a stated size to
// match fails at the map, before the set's storage is made; a map with the
// holes that dropped definitions leave still reads.
TEST(AttrSet, AMapPlacingAValueFarOutFailsBeforeAllocating) {
    // Offset 65540 is still read and 65556 is not, so the limit for a map with one Int32 lies
    // between them.
    struct Case {
        int32_t offset;
        bool reads;
    } const cases[] = {{0, true}, {4 + 65536, true}, {20 + 65536, false}, {1 << 28, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        TVMemStream s;
        s.WriteInt32(1);
        s.WriteString("x");
        s.WriteByte(uint8_t(atInt32));
        s.WriteInt32(c.offset);
        // The size agrees with the offset, so it gives no ground for refusal and the map's own
        // check has to act.
        s.WriteInt32(c.offset + 4); // the set's stated size
        s.WriteInt32(7);
        s.Seek(0);
        TAutoAttrSet set;
        if (c.reads) {
            set.ReadFromStream(s);
            // Only the 4 bytes of the value are in the stream: for offset 65540 the storage grows
            // to 65544 although the hole before the value was never written.
            EXPECT_EQ(set.Count(), c.offset + 4);
        } else {
            EXPECT_EQ(vectorError([&] { set.ReadFromStream(s); }),
                      "Class TAttrMap: Error in parameters");
            EXPECT_EQ(set.Count(), 0);
        }
    }
}

// Every stream a set writes reads back and writes again to the same bytes:
// storage beyond the map's values (none defined, or a dropped one's), and
// definitions read in any order.
TEST(AttrSet, EveryWrittenStreamReadsBackAndWritesAlike) {
    {
        SCOPED_TRACE("storage of 1 byte, no definitions");
        TVMemStream s;
        s.WriteInt32(0); // the map
        s.WriteInt32(1); // the storage size
        // This byte belongs to no definition, yet it has to be kept and written again, or the
        // second reading would find the stream short.
        s.WriteByte(9);
        s.Seek(0);
        TAutoAttrSet read;
        read.ReadFromStream(s);
        vztest::ExpectWrittenStreamReadsBackAlike(read);
    }
    {
        SCOPED_TRACE("storage beyond a dropped definition");
        TAutoAttrSet set;
        set.Map()->Define("a", atInt32);
        set.Map()->Define("b", atFloat64);
        // The value is set before the definition is dropped, so that the storage already covers it
        // when its name goes.
        set.SetFloat64("b", 2.5);
        set.SetInt32At(set.Map()->Offset("a"), 7);
        set.Map()->Drop("b");
        vztest::ExpectWrittenStreamReadsBackAlike(set);
    }
    const char* names[] = {".Weight", ".MaxFlow", ".Flow", ".Part", "name"};
    // next_permutation goes through all the orders only from the sorted one and with the same
    // comparison. strcmp is needed because the default would compare the addresses of the
    // literals.
    std::sort(std::begin(names), std::end(names),
              [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    int orders = 0;
    do {
        SCOPED_TRACE(std::string(names[0]) + " " + names[1] + " " + names[2] + " " + names[3] +
                     " " + names[4]);
        TVMemStream s;
        s.WriteInt32(5);
        for (int i = 0; i < 5; ++i) {
            s.WriteString(QString::fromLatin1(names[i]));
            s.WriteByte(uint8_t(atFloat64));
            // The offset follows the place in the stream, not the name, so each order gives
            // another layout with values that touch but never overlap.
            s.WriteInt32(8 * i);
        }
        // The size of the set: no values are stored, so only the map varies.
        s.WriteInt32(0);
        s.Seek(0);
        TAutoAttrSet read;
        read.ReadFromStream(s);
        vztest::ExpectWrittenStreamReadsBackAlike(read);
        ++orders;
    } while (std::next_permutation(std::begin(names), std::end(names), [](const char* a,
                                                                          const char* b) {
        return std::strcmp(a, b) < 0;
    }));
    // 5! = 120, which proves that no order was left out.
    EXPECT_EQ(orders, 120);
}

// A map read from a stream whose definitions lay values over each other (a
// plain number over a string's reference, a wide value over the start of
// the next) is refused with the two names, and the map is left empty; values
// that only touch, and a definition whose name comes again later (the later
// one stands), read, and their set writes back alike. Whatever is read
// writes a stream that reads back to the same bytes.
TEST(AttrMap, DefinitionsThatShareBytesAreRefused) {
    struct Def {
        const char* name;
        int type;
        int32_t offset;
    };
    // The expected pairs go by offset, then by name. In the Float80 row x covers bytes 2 to 11, so
    // both c at 4 and b at 11 lie inside it, and c is named as the nearer. In the row with a name
    // met again, the first "a" would share bytes 0 to 3 with "b", but the later one moves it to 4
    // to 7. The percent signs must reach the message as they are, not be taken for format fields.
    const struct {
        const char* what;
        std::vector<Def> defs;
        QString error; // empty: read
        QByteArray values = {}; // the set's stated size and values, else made up
    } cases[] = {
        // Found by fuzzing: read, this set wrote other bytes each time round.
        {"a number over a string's reference",
         {{"a", atInt32, 1}, {"b", atString, 1}, {"c", atFloat64, 3}},
         "Class TAttrMap: attributes 'a' and 'b' overlap",
         QByteArray::fromHex("0f000000" "00000001" "02000000" "0100" "0100000000000200")},
        {"a number over a string", {{"n", atInt32, 0}, {"s", atString, 0}},
         "Class TAttrMap: attributes 'n' and 's' overlap"},
        {"a number over a pointer", {{"p", atPointer, 4}, {"n", atUInt32, 4}},
         "Class TAttrMap: attributes 'n' and 'p' overlap"},
        {"a float over the next value", {{"f", atFloat64, 0}, {"w", atWideString, 6}},
         "Class TAttrMap: attributes 'f' and 'w' overlap"},
        {"a byte inside a float", {{"x", atFloat80, 2}, {"b", atBool, 11}, {"c", atChar, 4}},
         "Class TAttrMap: attributes 'x' and 'c' overlap"},
        {"a name with a percent sign", {{"a%s", atInt16, 0}, {"b%d", atInt8, 1}},
         "Class TAttrMap: attributes 'a%s' and 'b%d' overlap"},
        {"values that touch", {{"a", atInt32, 0}, {"s", atString, 4}, {"f", atFloat64, 8}}, ""},
        {"a name met again", {{"a", atInt32, 0}, {"b", atString, 0}, {"a", atInt32, 4}}, ""},
        // Found by fuzzing: the room for holes was reckoned by the entries
        // read, and the map written back, with one definition fewer, failed.
        {"a name met again far out",
         {{"n", atInt32, 0}, {"s", atString, 3}, {"n", atInt32, 65568}},
         "Class TAttrMap: Error in parameters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built apart from the set's stream because it is used twice: copied to the front of that
        // stream, and read on its own to learn the layout of the values.
        TVMemStream map;
        map.WriteInt32(int32_t(c.defs.size()));
        for (const Def& d : c.defs) {
            map.WriteString(QString::fromLatin1(d.name));
            map.WriteByte(uint8_t(d.type));
            map.WriteInt32(d.offset);
        }
        TVMemStream s;
        s.Write(map.Memory(), map.Size());
        // The set's values, as a map that reads lays them out.
        map.Seek(0);
        TAttrMap layout;
        // The faulty rows fail here already. That is ignored, because the verdict is taken from
        // the set's own read below.
        try {
            layout.ReadFromStream(map);
        } catch (const EVectorError&) {
        }
        if (!c.values.isEmpty())
            s.Write(c.values.constData(), int32_t(c.values.size()));
        else
            s.WriteInt32(layout.Extent());
        // Values go in the map's index order: strings as text, others as raw bytes of their type's
        // size. Each gets its index in its content, so that two swapped values would show. Rows
        // with bytes of their own skip the loop.
        for (int32_t i = 0; i < layout.Count() && c.values.isEmpty(); ++i) {
            const int t = layout.TypeAt(i);
            if (t == atString)
                s.WriteString(QStringLiteral("t%1").arg(i));
            else if (t == atWideString)
                s.WriteWideString(QStringLiteral("ш%1").arg(i));
            else
                for (int b = 0; b < AttrTypeSize(t); ++b)
                    s.WriteByte(uint8_t(i + 1));
        }
        s.Seek(0);
        TAutoAttrSet set;
        // A definition from before the read; the count of 0 after an overlap shows that it is gone
        // too, not only the refused ones.
        set.Map()->Define("old", atInt32);
        const QString error = vectorError([&] { set.ReadFromStream(s); });
        EXPECT_EQ(error, c.error);
        // Whatever is read writes back alike; overlapping definitions stay
        // in no map.
        if (error.isEmpty()) {
            vztest::ExpectWrittenStreamReadsBackAlike(set);
        } else if (error.endsWith(QLatin1String("overlap"))) {
            EXPECT_EQ(set.Map()->Count(), 0);
        }
    }
}

TEST(AttrSet, AssignByNameGuardsMissingAndRetypedNames) {
    // The two maps order their names differently and only partly agree, so copying the raw storage
    // would give wrong values.
    TAttrMap src, dst;
    src.Define("same", atInt32);
    src.Define("retyped", atInt32);
    src.Define("text", atString);
    dst.Define("text", atString);
    dst.Define("retyped", atFloat64);
    dst.Define("missing", atFloat64);
    dst.Define("same", atInt32);
    TAttrSet a(&src), b(&dst);
    a.SetInt32At(src.Offset("same"), 41);
    a.SetInt32At(src.Offset("retyped"), 7);
    a.SetString("text", "t");
    b.SetFloat64("missing", 9.5);
    b.Assign(a);
    EXPECT_EQ(b.GetInt32("same"), 41);
    EXPECT_EQ(b.GetString("text"), "t");
    // Assign replaces the whole content: a name the source lacks loses its 9.5 and becomes 0. A
    // name with another type is not converted, so the Int32 7 arrives as 0 as well.
    EXPECT_EQ(b.GetFloat64("missing"), 0);
    EXPECT_EQ(b.GetFloat64("retyped"), 0);
    // "same" is the last definition in dst, so the storage ends with its 4 bytes.
    EXPECT_EQ(b.Count(), dst.Offset("same") + 4);
    TBoolVector notASet(1, true);
    EXPECT_EQ(vectorError([&] { b.Assign(notASet); }), "Class TAttrSet: Incompatible classes");
}

TEST(AttrSet, TextForm) {
    TAutoAttrSet a;
    a.Map()->Define("name", atString);
    a.Map()->Define("k", atFloat64);
    a.SetString("name", "it's");
    a.SetFloat64("k", 0.25);
    TVMemStream s;
    {
        TVTextStream w(&s, true);
        a.WriteText(w);
    }
    // The map's block comes first, then one name=value line for each attribute, again in name
    // order. The quote inside the string is doubled, which lets the reader below recover it.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(s.Memory()), s.Size()),
              "{\r\nk: Float64\r\nname: String\r\n}\r\nk=0.25\r\nname='it''s'\r\n");
    s.Seek(0);
    TVTextStream r(&s, false);
    TAutoAttrSet b;
    b.ReadText(r);
    EXPECT_EQ(b.GetString("name"), "it's");
    EXPECT_EQ(b.GetFloat64("k"), 0.25);

    struct Case {
        const char* text;
        QString error;
    };
    // A line without "=" is a format error, and an unknown name is reported by the map. The good
    // row lists name before k, the reverse of the written order, so the order of the lines is
    // free.
    for (const Case& c :
         {Case{"k 1\r\nname=x\r\n", "Class TAttrSet: Wrong text stream format"},
          Case{"name=''\r\nk=1\r\n", ""},
          Case{"other=1\r\nk=1\r\n", "Class TAttrMap: attribute 'other' not defined"}}) {
        TVMemStream t;
        t.Write(c.text, int32_t(std::strlen(c.text)));
        t.Seek(0);
        TVTextStream tr(&t, false);
        // This set borrows b's map, so its text has no definitions in front and b must outlive it.
        TAttrSet set(b.Map());
        // An earlier value, so that the empty string read from name='' is seen to replace it.
        set.SetString("name", "old");
        EXPECT_EQ(vectorError([&] { set.ReadText(tr); }), c.error) << c.text;
        if (c.error.isEmpty()) {
            EXPECT_EQ(set.GetString("name"), "");
        }
    }
}
