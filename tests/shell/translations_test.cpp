// SPDX-License-Identifier: GPL-3.0-or-later
//
// The program's languages: which one a desktop gets, that the English
// translation covers every Korean text with a text of its own, and that the
// English texts fit where the Korean ones do.
#include <gtest/gtest.h>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>
#include <QTranslator>
#include <QXmlStreamReader>

#include "dialogs/fill_up_dialog.h"
#include "mainscreen/column_fit.h"
#include "mainscreen/screen_fixture.h"
#include "settings/settings_sheet.h"
#include "shell/translations.h"
#include "stats/stats_fixture.h"
#include "support/log_bytes.h"
#include "support/modal_driver.h"

namespace fillora {
namespace {

// Checks the choice of language, the completeness of the English translation and the fit of the
// English texts on screen. The choice is tested as a plain table, and completeness is read from
// the translation source file, so neither needs a window. The fit tests run under
// EnglishScreenTest, which installs the translator before the test body builds the screen or a
// dialog, and walk the visible widgets with ExpectNothingClipped.
TEST(Translations, aKoreanDesktopGetsKoreanEveryOtherEnglishAndTheCLocaleTheSourceTexts) {
    // The override wins if it is ko or en, ignoring case and blanks around it, as "EN " shows.
    // Otherwise the first desktop language decides: "en-US" before "ko-KR" gives English. An empty
    // result means the source texts are used as they are.
    const struct {
        const char* override;
        QStringList languages;
        const char* chosen;
    } cases[] = {
        {"", {"ko-KR", "en-US"}, "ko"},
        {"", {"en-US", "ko-KR"}, "en"},
        {"", {"de-DE"}, "en"},
        {"", {"ja"}, "en"},
        {"", {"C"}, ""},
        {"", {}, ""},
        {"en", {"ko-KR"}, "en"},
        {"ko", {"de-DE"}, "ko"},
        {"EN ", {"C"}, "en"},
        {"fr", {"ko"}, "ko"},  // only ko and en override
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseLanguage(c.override, c.languages), c.chosen)
            << c.override << " " << c.languages.join(',').toStdString();
}

// The range covers the composed Hangul syllables, so single letters of the alphabet do not count.
// An empty text gives false.
bool HasKorean(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3) return true;
    return false;
}

TEST(Translations, everyKoreanTextHasAnEnglishOneOfItsOwn) {
    QFile file(QStringLiteral(FILLORA_SOURCE_DIR "/translations/fillora_en.ts"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QString source;
    int messages = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const bool unfinished = xml.attributes().value("type") == QLatin1String("unfinished");
            // A text with a count (%n) has an English form for each plural.
            QString text;
            QStringList forms;
            while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::EndElement &&
                                     xml.name() == QLatin1String("translation"))) {
                if (xml.isCharacters())
                    text += xml.text();
                else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform"))
                    forms << xml.readElementText();
            }
            if (forms.isEmpty()) forms << text;
            ++messages;
            EXPECT_FALSE(unfinished) << source.toStdString();
            for (const QString& english : forms) {
                EXPECT_FALSE(english.isEmpty()) << source.toStdString();
                EXPECT_NE(english, source);
                EXPECT_FALSE(HasKorean(english)) << english.toStdString();
                // Every placeholder the source fills is filled in English too.
                for (const char* arg : {"%1", "%2", "%3", "%n"})
                    EXPECT_EQ(source.contains(arg), english.contains(arg)) << source.toStdString();
            }
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 40);
}

// Every (context, source) pair the program's .ts file holds.
std::set<std::pair<QString, QString>> TranslatedPairs() {
    std::set<std::pair<QString, QString>> pairs;
    QFile file(QStringLiteral(FILLORA_SOURCE_DIR "/translations/fillora_en.ts"));
    if (!file.open(QIODevice::ReadOnly)) return pairs;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            pairs.emplace(context, xml.readElementText());
    }
    return pairs;
}

// The string literal at `at` (adjacent literals joined, as the compiler
// does), or nullopt when the argument there is not a literal.
std::optional<QString> LiteralAt(const std::string& code, size_t& at) {
    std::string text;
    bool any = false;
    for (;;) {
        while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
        if (at >= code.size() || code[at] != '"') break;
        any = true;
        for (++at; at < code.size() && code[at] != '"'; ++at) {
            if (code[at] != '\\' || at + 1 >= code.size()) {
                text += code[at];
                continue;
            }
            const char escaped = code[++at];
            text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        }
        ++at;
    }
    if (!any) return std::nullopt;
    return QString::fromStdString(text);
}

// The (context, source) pairs of the translate() and QT_TRANSLATE_NOOP()
// calls in `code` whose arguments are both literals.
std::vector<std::pair<QString, QString>> TranslateCalls(const std::string& code) {
    std::vector<std::pair<QString, QString>> calls;
    for (const std::string call : {"translate(", "QT_TRANSLATE_NOOP("}) {
        for (size_t at = code.find(call); at != std::string::npos; at = code.find(call, at)) {
            at += call.size();
            const auto context = LiteralAt(code, at);
            if (!context || at >= code.size() || code[at] != ',') continue;
            ++at;
            if (const auto source = LiteralAt(code, at)) calls.emplace_back(*context, *source);
        }
    }
    return calls;
}

TEST(Translations, theSourceReaderFindsEveryLiteralCall) {
    const std::string code =
        "QCoreApplication::translate(\"A\", \"하나\");\n"
        "QCoreApplication::translate(\n    \"B\",\n    \"둘 \"\n    \"셋\\n%1\")\n"
        "QT_TRANSLATE_NOOP(\"C\", \"\\\"넷\\\"\"),\n"
        "QCoreApplication::translate(\"D\", table[i].text);\n";
    const std::vector<std::pair<QString, QString>> expected = {
        {"A", "하나"}, {"B", "둘 셋\n%1"}, {"C", "\"넷\""}};
    EXPECT_EQ(TranslateCalls(code), expected);
}

// Each window has its own context, so every text the sources and tests translate
// needs an entry in the context it is looked up in: one for the whole
// program would hide a text added under the wrong window's name.
TEST(Translations, everyKoreanTextTheSourcesTranslateHasAnEntryInItsContext) {
    const auto entries = TranslatedPairs();
    ASSERT_FALSE(entries.empty());
    size_t checked = 0;
    for (const char* folder : {FILLORA_SOURCE_DIR "/src", FILLORA_SOURCE_DIR "/tests"})
        for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
            const auto extension = item.path().extension();
            if (extension != ".cpp" && extension != ".h") continue;
            std::ifstream in(item.path(), std::ios::binary);
            const std::string code{std::istreambuf_iterator<char>(in), {}};
            for (const auto& [context, source] : TranslateCalls(code)) {
                if (!HasKorean(source)) continue;  // shown as it is in every language
                ++checked;
                EXPECT_TRUE(entries.count({context, source}))
                    << item.path().filename().string() << ": " << context.toStdString() << " / "
                    << source.toStdString();
            }
        }
    EXPECT_GT(checked, 100u);  // the reader found the program's calls
}

// No visible button or label of `root` is narrower than its text needs,
// and none shows a Korean text.
void ExpectNothingClipped(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        // Widgets on a hidden tab page are skipped here, so a caller has to show each page in turn
        // to have it checked.
        if (!widget->isVisible()) continue;
        QString shown;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            shown = button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            shown = label->text();
        else
            continue;
        EXPECT_FALSE(HasKorean(shown)) << shown.toStdString();
        // The minimum size hint depends on the text and font in use, so the check needs no fixed
        // widths.
        EXPECT_GE(widget->width(), widget->minimumSizeHint().width()) << shown.toStdString();
    }
}

// The screen in English, for one test.
class EnglishScreenTest : public test::ScreenTest {
protected:
    EnglishScreenTest() {
        // A constructor cannot use ASSERT, so the outcome is kept in `loaded_` and each test
        // asserts it first. Otherwise a missing translation would show up as a row of wrong texts.
        loaded_ = english_.load(QStringLiteral(":/i18n/fillora_en"));
        if (loaded_) QCoreApplication::installTranslator(&english_);
    }
    // Taken out again so that later tests in the same process see the source texts.
    ~EnglishScreenTest() override { QCoreApplication::removeTranslator(&english_); }

    QTranslator english_;
    bool loaded_ = false;
};

TEST_F(EnglishScreenTest, theMainScreenSpeaksEnglishAndNoTextIsClipped) {
    ASSERT_TRUE(loaded_) << "the English translation is not built into the program";
    settings.dataPath = WriteLog("Car.flra", test::WorkedExample());
    MainScreen& screen = Make();
    screen.Open();
    EXPECT_EQ(Text(kCommandEnter), "New");
    EXPECT_EQ(Text(kMenuBarButton), "Menu");
    EXPECT_EQ(List()->model()->headerData(1, Qt::Horizontal).toString(), "Odometer");
    ExpectNothingClipped(&screen);
}

// At the default widths, in English and in Korean, every column shows its
// whole title and the date column any short date of the locale (here Korean's
// "2023. 10. 28.", whatever the test's own locale).
TEST_F(EnglishScreenTest, theDefaultColumnWidthsShowEveryTitleAndShortDateWhole) {
    ASSERT_TRUE(loaded_);
    settings.autoSizeColumns = 0;
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    const auto koreanDate = [&](int y, int m, int d) {
        return korean.toString(QDate(y, m, d), QLocale::ShortFormat).toStdString();
    };
    for (const bool english : {true, false}) {
        if (!english) QCoreApplication::removeTranslator(&english_);
        context.mainScreenOpened = false;
        MainScreen& screen = Make();
        screen.Open();
        QTreeView* list = List();
        for (int column = 0; column < kListColumns; ++column)
            EXPECT_GE(list->columnWidth(column), list->header()->sectionSizeHint(column))
                << column << (english ? " en" : " ko");
        const auto least = DefaultColumnWidths(*list, koreanDate);
        const QFontMetrics metrics(list->font());
        EXPECT_GT(least[0],
                  metrics.horizontalAdvance(QString::fromStdString(koreanDate(2023, 10, 28))));
        EXPECT_GE(least[0], list->header()->sectionSizeHint(0));
        screen_.reset();
    }
    QCoreApplication::installTranslator(&english_);
}

TEST_F(EnglishScreenTest, theDialogsSpeakEnglishAndNoTextIsClipped) {
    ASSERT_TRUE(loaded_);
    test::WriteBytes(registry.dir().file("Car.flra"), test::LogBytes(test::WorkedExample()));
    int checked = 0;
    {
        test::WhenModal step(
            [&checked](QWidget* dialog) {
                ++checked;
                EXPECT_EQ(FindControlAs<QAbstractButton>(dialog, 1060)->text(), "Full tank");
                ExpectNothingClipped(dialog);
                test::Tap(dialog, 2);
            },
            test::LeftOpen::Cancel);
        RunFillUpDialog(
            {nullptr, QStringLiteral("Fillora"), registry.dir().file("Car.flra"), 0, -1});
    }
    test::WhenModal step(
        [&checked](QWidget* sheet) {
            ++checked;
            // The fuel column's box is named like the column.
            auto* fuel = FindControlAs<QAbstractButton>(sheet, 1074);
            ASSERT_NE(fuel, nullptr);
            EXPECT_EQ(fuel->text(), "Fuel");
            auto* tabs = sheet->findChild<QTabWidget*>();
            for (int i = 0; tabs && i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                ExpectNothingClipped(tabs->currentWidget());
            }
        },
        test::LeftOpen::Cancel);
    OpenSettingsSheet(nullptr, settings);
    EXPECT_EQ(checked, 2);
}

}  // namespace
}  // namespace fillora
