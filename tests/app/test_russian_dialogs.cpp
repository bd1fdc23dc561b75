// Qt's own dialogs and buttons speak Russian, and the faces the program
// names resolve to installed faces of the same kind.
#include "AFontFaces.h"
#include "RerevezirizEdezureBoot.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFontInfo>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(RussianDialogs, QtButtonsAndDialogTextsAreTranslated) {
    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()))
        << "qtbase_ru is part of the installed packages";
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')),
              QStringLiteral("Да"));
    EXPECT_EQ(box.button(QDialogButtonBox::No)->text().remove(QLatin1Char('&')),
              QStringLiteral("Нет"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Отмена"));
}

TEST(RussianDialogs, TheFileDialogNamesFoldersAndDrivesInRussian) {
    ASSERT_TRUE(InstallQtTranslations(*QCoreApplication::instance()));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The type column of the open and save dialogs.
    QFileIconProvider icons;
    EXPECT_EQ(icons.type(QFileInfo(dir.path())), QStringLiteral("Папка"));
    EXPECT_EQ(icons.type(QFileInfo(QStringLiteral("/"))), QStringLiteral("Диск"));
    // Texts that the installed translations have stay theirs.
    QDialogButtonBox box(QDialogButtonBox::Open);
    EXPECT_EQ(box.button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&')),
              QStringLiteral("Открыть"));
}

struct FaceCase {
    const char* named;
    const char* installed;
};

TEST(FontFaces, NamedFacesMapToInstalledFacesOfTheSameKind) {
    const FaceCase cases[] = {{"MS Sans Serif", "Liberation Sans"},
                              {"arial", "Liberation Sans"},
                              {"Tahoma", "Liberation Sans"},
                              {"", "Liberation Sans"},
                              {"Times New Roman", "Liberation Serif"},
                              {" Courier New ", "Liberation Mono"},
                              {"DejaVu Sans", "DejaVu Sans"}};
    for (const FaceCase& c : cases)
        EXPECT_EQ(InstalledFontFamily(QString::fromUtf8(c.named)), QString::fromUtf8(c.installed))
            << c.named;
    // Every QFont made with a named face gets the stand-in's glyphs.
    InstallFontSubstitutes();
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Times New Roman"))).family(),
              QStringLiteral("Liberation Serif"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family(),
              QStringLiteral("Liberation Sans"));
}

} // namespace
