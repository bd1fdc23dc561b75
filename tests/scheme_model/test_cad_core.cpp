/*
 * Checks how file names map to scheme file kinds, how precision codes are read, and the function
 * table that other modules reach through the registry. File types, the current file name and the
 * module registry are global, so the tests clear or set them up themselves before relying on them.
 */
#include "AModule.h"
#include "CadData.h"

#include <gtest/gtest.h>

TEST(CadCore, FileKindsByExtension) {
    // Types registered by an earlier test would spoil the first check.
    ClearFileTypes();
    EXPECT_EQ(FileTypeOfName(QStringLiteral("a.grh")), 0); // nothing registered yet
    CadCore_Init();
    CadCore_Init(); // the second run registers nothing
    EXPECT_EQ(FileTypes.size(), 4);
    const struct {
        const char* name;
        // The kind is found whatever the case of the extension and despite a trailing space; 0
        // means unknown.
        int kind;
    } cases[] = {{"C:/схемы/шахта.grh", 1}, {"book.Xls", 2},   {"data.dan ", 3}, {"x.ruxel", 4},
                 {"notes.txt", 0},          {"noextension", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FileTypeOfName(QString::fromUtf8(c.name)), c.kind) << c.name;
    EXPECT_EQ(GetSchemeFileType(QStringLiteral("a.GRH")), FileTypeGrh);
    ClearFileTypes();
    EXPECT_EQ(FileTypeOfName(QStringLiteral("a.grh")), 0);
    CadCore_Init();
    EXPECT_EQ(FileTypeOfName(QStringLiteral("a.dan")), 3);
    EXPECT_EQ(FileTypeRuxel, 4);
}

TEST(CadCore, PrecisionCodes) {
    EXPECT_EQ(PrecisionFromCode(QStringLiteral("S")), 1);
    // Unlike extensions, codes are case sensitive.
    EXPECT_EQ(PrecisionFromCode(QStringLiteral("s")), 0);
    EXPECT_EQ(PrecisionFromCode(QString()), 0);
    EXPECT_EQ(PrecisionFromIndex(2), 2);
    // An index out of range falls back to 0.
    EXPECT_EQ(PrecisionFromIndex(7), 0);
}

TEST(CadCore, TableReachedThroughTheModuleRegistry) {
    ASSERT_GE(CadCore_Boot(), 0);
    EXPECT_EQ(CadCore_Boot(), -1); // registered once
    AModuleRecord rec;
    ASSERT_TRUE(ModuleRegistry_Get(QStringLiteral("CadCore"), rec));
    EXPECT_EQ(rec.rec.Version, kCadCoreVersion);
    const auto* procs = static_cast<const TCadCoreProcs*>(rec.rec.Procs);
    ASSERT_NE(procs, nullptr);
    ASSERT_GE(rec.rec.Init(), 0);

    CurrentSchemeFile = QStringLiteral("C:\\Схемы\\Шахта.grh");
    AWideHolder name, folder;
    procs->GetFileName(name.out());
    EXPECT_EQ(name.text(), CurrentSchemeFile);
    procs->GetFileFolder(folder.out());
    EXPECT_EQ(folder.text(), QStringLiteral("C:\\Схемы\\"));
    CurrentSchemeFile.clear();
    procs->GetFileFolder(folder.out());
    EXPECT_TRUE(folder.text().isEmpty());
    AWideHolder file(QStringLiteral("x.Dan"));
    EXPECT_EQ(procs->GetFileType(file.get()), 3);
    EXPECT_EQ(rec.rec.Init(), 0); // a second Init does nothing
    rec.rec.Done();
    EXPECT_LT(ModuleRegistry_Find(QStringLiteral("CadCore")), 0);
    // rec is a local copy, so its Done can still be called after the registry entry is gone.
    rec.rec.Done(); // Done twice does no harm
}
