/*
 * Exercises a string list by two routes: the function table behind the ACollections0 calls, and
 * direct helpers that work on the list object itself. Table calls report trouble as a number, -1
 * for a bad index or missing list and -2 for an empty slot, while the direct helpers throw. The
 * table is global state, so the fixture refills it after each of its tests, whatever the test did
 * to it. The remaining tests cover conversions of the text record and the module's entry in the
 * registry.
 */
#include "ACollections.h"
#include "ACollections0.h"
#include "ACollectionsModule.h"
#include "AModule.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Creates the list through the table but owns it as an object, so one list serves both handle
// calls and direct checks. With empty slots the pointer stays null.
struct ListOwner {
    std::unique_ptr<TStringList> list{StringListFromHandle(ACollections0_CreateStringList())};
    AStringListHandle h() const { return list.get(); }
};

class CollectionsTest : public ::testing::Test {
protected:
    void TearDown() override { SetCollectionsProcs(); }
};

TEST_F(CollectionsTest, TableFillsAListThroughTheHolder) {
    ListOwner l;
    ASSERT_TRUE(l.list);
    AWideHolder a(QStringLiteral("первый")), c(QStringLiteral("third"));
    AString_Type b{};
    AStrAssign(&b, QStringLiteral("второй"));
    EXPECT_EQ(ACollections0_Add(l.h(), a.get()), 0);
    EXPECT_EQ(ACollections0_Add(l.h(), c.get()), 1);
    // Insert returns a status of 0 where Add returns the new index. The list is now первый,
    // второй, third, so the next add lands at 3.
    EXPECT_EQ(ACollections0_InsertAStr(l.h(), 1, b), 0);
    EXPECT_EQ(ACollections0_AddAStr(l.h(), &b), 3);
    EXPECT_EQ(ACollections0_Count(l.h()), 4);
    EXPECT_EQ(l.list->items(), QStringList({QStringLiteral("первый"), QStringLiteral("второй"),
                                            "third", QStringLiteral("второй")}));
    EXPECT_EQ(ACollections0_Delete(l.h(), 3), 0);
    EXPECT_EQ(ACollections0_Delete2(l.h(), 0), 0);
    EXPECT_EQ(ACollections0_Insert(l.h(), 2, a.get()), 0); // at the end
    EXPECT_EQ(l.list->items(),
              QStringList({QStringLiteral("второй"), "third", QStringLiteral("первый")}));
    EXPECT_EQ(ACollections0_Clear(l.h()), 0);
    EXPECT_EQ(ACollections0_Count(l.h()), 0);
    EXPECT_EQ(ACollections0_Init(), 0);
    EXPECT_EQ(ACollections0_Done(), 0);
    AWideStr_Free(b.Str);
}

TEST_F(CollectionsTest, BadIndexesAndNoListGiveMinusOne) {
    ListOwner l;
    AWideHolder t(QStringLiteral("x"));
    struct Case {
        const char* what;
        // The calls run while the array is being filled, before the loop starts, so the count
        // checked after the loop covers all of them.
        int32_t result;
    } cases[] = {
        {"delete -1", ACollections0_Delete(l.h(), -1)},
        {"delete 0 of empty", ACollections0_Delete(l.h(), 0)},
        {"delete2 5", ACollections0_Delete2(l.h(), 5)},
        {"insert 2 of empty", ACollections0_Insert(l.h(), 2, t.get())},
        {"insert -1", ACollections0_Insert(l.h(), -1, t.get())},
        {"add to none", ACollections0_Add(nullptr, t.get())},
        {"count of none", ACollections0_Count(nullptr)},
        {"clear none", ACollections0_Clear(nullptr)},
        {"add null record", ACollections0_AddAStr(l.h(), nullptr)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, -1) << c.what;
    EXPECT_EQ(l.list->count(), 0);
    // The direct helpers are unguarded.
    EXPECT_THROW(StringsDelete(l.list.get(), 0), EStringListError);
    EXPECT_ANY_THROW(StringsAdd(nullptr, "x"));
}

TEST_F(CollectionsTest, TextsPassThroughTheCyrillicCodePage) {
    std::unique_ptr<TStringList> list(StringListCreate());
    StringsAdd(list.get(), QStringLiteral("Шахта №5"));
    StringsAdd(list.get(), QStringLiteral("m³/s ✓"));
    StringsInsert(list.get(), 0, QStringLiteral("ёЁ"));
    EXPECT_EQ(StringsCount(list.get()), 3);
    // № and ё exist in Windows-1251 and survive; ³ and ✓ do not, and each becomes one question
    // mark.
    EXPECT_EQ(list->items(),
              QStringList({QStringLiteral("ёЁ"), QStringLiteral("Шахта №5"), "m?/s ?"}));
    StringsClear(list.get());
    EXPECT_EQ(StringsCount(list.get()), 0);
}

TEST_F(CollectionsTest, EmptyHolderSlotsGiveMinusTwo) {
    // The slots must be emptied before ListOwner is built, because its creator goes through the
    // table too. StringListCreate below bypasses the table and still gives a real list.
    ACollections0_Procs = CollectionsProcs_Type{};
    ListOwner none;
    EXPECT_EQ(none.list, nullptr);
    std::unique_ptr<TStringList> list(StringListCreate());
    AWideHolder t(QStringLiteral("x"));
    EXPECT_EQ(ACollections0_Add(list.get(), t.get()), -2);
    EXPECT_EQ(ACollections0_Count(list.get()), -2);
    EXPECT_EQ(ACollections0_Init(), -2);
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(SetCollectionsProcs(), 0);
    EXPECT_EQ(ACollections0_Add(list.get(), t.get()), 0);
}

TEST(AStrHelpers, AssignAndConvert) {
    AString_Type rec{};
    EXPECT_EQ(AStrAssign(&rec, QStringLiteral("один")), 0);
    EXPECT_EQ(AStrAssign(&rec, QStringLiteral("два")), 0); // the old text is freed
    AWideHolder out(QStringLiteral("stale"));
    AStrToWide(out.out(), &rec);
    EXPECT_EQ(out.text(), QStringLiteral("два"));
    // A null record counts as no text: the holder drops what it had and ends up with a null
    // pointer.
    AStrToWide(out.out(), nullptr);
    EXPECT_EQ(out.get(), nullptr);
    AWideHolder src(QStringLiteral("три"));
    EXPECT_EQ(AStrAssign(&rec, src.get()), 0);
    EXPECT_EQ(AStrToQString(&rec), QStringLiteral("три"));
    EXPECT_EQ(AStrAssign(nullptr, src.get()), 0);
    EXPECT_EQ(AStrings_Init(), 0);
    AWideStr_Free(rec.Str);
}

TEST(CollectionsModule, BootRegistersTheRecord) {
    ASSERT_GE(ACollections_Boot(), 0);
    AModule02_Type rec{};
    ASSERT_TRUE(ModuleRegistry_Get(QStringLiteral("ACollections"), rec));
    EXPECT_EQ(rec.Version, 0x00020600u);
    EXPECT_EQ(rec.Procs, static_cast<const void*>(&CollectionsProcs));
    EXPECT_EQ(ModuleRegistry_Init(QStringLiteral("ACollections")), 0);
    // The registry lookup leaves the name in the record for the caller to free.
    AWideStr_Free(rec.Name);
    ModuleRegistry_Remove(QStringLiteral("ACollections"));
}

} // namespace
