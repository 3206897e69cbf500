/*
 * Tests how the language helper copies texts from a resource section onto a window's components,
 * and how the window's font follows the chosen language. A probe window gives each key a target:
 * named labels, a button, an edit, an action linked to a menu item, and tab sheets. The Read
 * helper walks a dotted path back through the property adapter to check the result. An in-memory
 * resource supplies keys that no INI file could carry, while the LanguageFolder fixture writes
 * language files for the tests that create windows through the form factory. Each test that
 * changes the shared options puts the font back to size 8 with no name before freeing them.
 */
#include "ActionLink.h"
#include "LanguageFolderTest.h"
#include "PropertyAdapter.h"
#include "PropertyTables.h"
#include "TabSheet.h"
#include "uLanguageHelper.h"
#include "uOption.h"
#include "ufrmBusiness.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// One of our own controls with a text property that cannot be written.
class TVersionLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Version READ Version)

public:
    using QLabel::QLabel;
    // Only a READ accessor is declared, so the property adapter can find Version but cannot write
    // it; the entry lblVersion.Version=2 must leave "1.0".
    QString Version() const { return QStringLiteral("1.0"); }
};

// A small window with the kinds of components the program's windows have.
class TfrmLanguageProbe : public TfrmBusiness
{
    Q_OBJECT

public:
    explicit TfrmLanguageProbe(QWidget *owner = nullptr) : TfrmBusiness(owner)
    {
        // Probe is the caption that every skipped window-level entry, such as "..", must leave in
        // place.
        setWindowTitle(QStringLiteral("Probe"));
        // Keys address components by object name, not by member variable: lblTitle.Caption reaches
        // this label only because of the name set here.
        title = Named(new QLabel(QStringLiteral("Speed"), this), "lblTitle");
        close = Named(new QPushButton(QStringLiteral("Close"), this), "btnClose");
        edit = Named(new QLineEdit(QStringLiteral("0"), this), "edtValue");
        // These two labels carry the names Message and String, which the helper reserves as key
        // prefixes for looked-up texts, so entries under those prefixes must never reach them.
        message = Named(new QLabel(QStringLiteral("msg"), this), "Message");
        text = Named(new QLabel(QStringLiteral("str"), this), "String");
        version = Named(new TVersionLabel(QStringLiteral("v"), this), "lblVersion");
        start = Named(new QAction(QStringLiteral("&Start"), this), "actStart");
        menu = Named((new QMenuBar(this))->addMenu(QStringLiteral("&File")), "mniFile");
        // The item starts without text; once linked, it takes the action's caption, so translating
        // actStart also renames this menu item.
        startItem = Named(menu->addAction(QString()), "mniStart");
        ActionLink::Link(startItem, start);
        pages = Named(new QTabWidget(this), "pcOption");
        for (const char *name : {"tabOther", "tabDevice"}) {
            // Each sheet's caption starts as its own name, so a sheet with no entry still shows,
            // for example, tabDevice.
            auto *sheet = Named(new TTabSheet(this), name);
            sheet->SetCaption(QString::fromLatin1(name));
            sheet->SetPageControl(pages);
        }
    }

    // Sets the object name and returns the same pointer, so creating, naming and storing fit in
    // one expression.
    template<class T> static T *Named(T *object, const char *name)
    {
        object->setObjectName(QString::fromLatin1(name));
        return object;
    }

    // Kept so that tests can check results directly instead of going through Read.
    QLabel *title, *message, *text;
    QPushButton *close;
    QLineEdit *edit;
    TVersionLabel *version;
    QAction *start, *startItem;
    QMenu *menu;
    QTabWidget *pages;
};

// A resource filled from memory, so that keys can hold what an INI file
// would never hand over (blanks, control characters).
class TMemoryResource : public TAbstractResource
{
public:
    // Stages the sections and sets a file name that differs on every call (load1, load2, ...);
    // DoLoad then copies the staged sections into the storage the base class returns.
    void Load(const TResourceSections &sections)
    {
        FNext = sections;
        SetFileName(QStringLiteral("load%1").arg(++FLoads));
    }

protected:
    void DoLoad() override { GetSections() = FNext; }

private:
    TResourceSections FNext;
    int FLoads = 0;
};

// Reads "Component.Property.Part" ('' component = the window itself).
QString Read(QObject *window, const QString &component, const QString &path)
{
    // An empty component means the window itself; a name that is not found gives findChild's null,
    // which is passed to the adapter unchanged.
    TPropertyTarget target =
            PropertyAdapter::Target(component.isEmpty() ? window : window->findChild<QObject *>(component));
    const QStringList parts = path.split(u'.');
    // Every part but the last is an object step. For "Font.Name", the loop calls GetObject once
    // with "Font", and GetValue then reads "Name" from the font.
    for (int i = 0; i + 1 < parts.size(); ++i)
        target = PropertyAdapter::GetObject(target, parts.at(i));
    return PropertyAdapter::GetValue(target, parts.last()).toString();
}

class LanguageFolder : public LanguageFolderTest
{
};

// One key/value pair written into the probe's section, and the value Read should find afterwards
// at the given component and property.
struct EntryCase
{
    const char *key;
    const char *value;
    const char *component; // '' = the window
    const char *property;
    const char *expected;
};

// Names each instance in test output by its raw key, instead of a byte dump of the struct.
void PrintTo(const EntryCase &c, std::ostream *os)
{
    *os << "\"" << c.key << "\"";
}

class ApplyEntryTest : public LanguageFolder, public ::testing::WithParamInterface<EntryCase>
{
};

// Every case expects Apply and Applied to be true, even where the entry is skipped: a section with
// entries counts as applied even when none of them was written.
TEST_P(ApplyEntryTest, AppliesTextEntriesAndSkipsTheRest)
{
    TfrmLanguageProbe form;
    TMemoryResource resource;
    TResourceSections sections;
    // The section is named after the window's class, the name the helper uses when none is set.
    sections[QStringLiteral("TfrmLanguageProbe")][QString::fromUtf8(GetParam().key)] =
            QString::fromUtf8(GetParam().value);
    resource.Load(sections);
    TLanguageHelper helper;
    helper.SetComponent(&form);
    helper.SetResource(&resource);

    EXPECT_TRUE(helper.Apply());
    EXPECT_TRUE(helper.Applied());
    EXPECT_EQ(Read(&form, QString::fromUtf8(GetParam().component), QString::fromUtf8(GetParam().property)),
              QString::fromUtf8(GetParam().expected));
}

// Component and property names match in any case, and keys are trimmed of blanks and control
// characters at both ends. Only non-empty text values are written. A key whose first part names no
// component, that lacks a property, that runs past a text, or that has empty parts, changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
        Entries, ApplyEntryTest,
        ::testing::Values(EntryCase{"Caption", "Main", "", "Caption", "Main"},
                          EntryCase{"lblTitle.Caption", "Title", "lblTitle", "Caption", "Title"},
                          EntryCase{"BTNCLOSE.caption", "Shut", "btnClose", "Caption", "Shut"},
                          EntryCase{" \tlblTitle.Caption\x01 ", "Trimmed", "lblTitle", "Caption", "Trimmed"},
                          EntryCase{"edtValue.Text", "12", "edtValue", "Text", "12"},
                          EntryCase{"actStart.Caption", "&Go", "actStart", "Caption", "&Go"},
                          EntryCase{"actStart.Caption", "&Go", "mniStart", "Caption",
                                    "&Go"}, // the linked menu item follows
                          EntryCase{"mniFile.Caption", "&Datei", "mniFile", "Caption", "&Datei"},
                          EntryCase{"tabDevice.Caption", "Gerät", "tabDevice", "Caption", "Gerät"},
                          EntryCase{"lblTitle.Font.Name", "DejaVu Sans Mono", "lblTitle", "Font.Name",
                                    "DejaVu Sans Mono"},
                          EntryCase{"Hint", "Window hint", "", "Hint", "Window hint"},
                          // Message and String keys are texts looked up by key, never paths.
                          EntryCase{"Message.Caption", "X", "Message", "Caption", "msg"},
                          EntryCase{"string.Caption", "X", "String", "Caption", "str"},
                          EntryCase{"MESSAGE.Caption", "X", "Message", "Caption", "msg"},
                          // Numbers and truths stay; an empty value cannot blank a text.
                          EntryCase{"Tag", "5", "", "Tag", "0"},
                          EntryCase{"lblTitle.Enabled", "false", "lblTitle", "Enabled", "true"},
                          EntryCase{"lblTitle.Caption", "", "lblTitle", "Caption", "Speed"},
                          // The first part of a path names a component, so the window's own
                          // Font is not reached; the language's font applies instead.
                          EntryCase{"Font.Name", "Serif", "", "Font.Name", "system"},
                          EntryCase{"lblTitle", "x", "lblTitle", "Caption", "Speed"},
                          EntryCase{"lblTitle.Caption.Length", "x", "lblTitle", "Caption", "Speed"},
                          EntryCase{"lblMissing.Caption", "x", "lblTitle", "Caption", "Speed"},
                          EntryCase{"lblVersion.Version", "2", "lblVersion", "Version", "1.0"},
                          EntryCase{"lblTitle.Name", "BTNCLOSE", "lblTitle", "Name", "lblTitle"},
                          EntryCase{"..", "x", "", "Caption", "Probe"}));

// The read-only entry is skipped without ending the loop: both caption entries in the same section
// still arrive, one of them on the very label whose Version was refused.
TEST_F(LanguageFolder, ReadOnlyEntryIsSkippedAndLaterEntriesStillApply)
{
    TfrmLanguageProbe form;
    TMemoryResource resource;
    TResourceSections sections;
    auto &section = sections[QStringLiteral("TfrmLanguageProbe")];
    section[QStringLiteral("lblVersion.Version")] = QStringLiteral("2"); // sorts first
    section[QStringLiteral("lblVersion.Caption")] = QStringLiteral("Version 2");
    section[QStringLiteral("lblTitle.Caption")] = QStringLiteral("Title");
    resource.Load(sections);
    TLanguageHelper helper;
    helper.SetComponent(&form);
    helper.SetResource(&resource);
    EXPECT_TRUE(helper.Apply());
    EXPECT_EQ(form.version->text(), QStringLiteral("Version 2"));
    EXPECT_EQ(form.title->text(), QStringLiteral("Title"));
}

// Apply returns false for an empty resource, for a section that exists but has no entries, and for
// a section name that differs only in case. Section names therefore match exactly, unlike keys.
TEST_F(LanguageFolder, NoSectionMeansNothingApplied)
{
    TOption *option = TOption::Create();
    // A distinct options font is set so that a wrongly applied font would show up in the window's
    // font below.
    option->SetFontSize(14);
    option->SetFontName(QStringLiteral("DejaVu Serif"));
    TfrmLanguageProbe form;
    TMemoryResource resource;
    TLanguageHelper helper;
    helper.SetComponent(&form);
    helper.SetResource(&resource);
    EXPECT_FALSE(helper.Apply()); // empty resource

    TResourceSections sections;
    sections[QStringLiteral("TfrmOther")][QStringLiteral("Caption")] = QStringLiteral("Other");
    sections[QStringLiteral("TfrmLanguageProbe")]; // present but empty
    resource.Load(sections);
    EXPECT_FALSE(helper.Apply());
    helper.SetSectionName(QStringLiteral("tfrmother")); // names match exactly
    EXPECT_FALSE(helper.Apply());
    EXPECT_FALSE(helper.Applied());
    EXPECT_EQ(form.Caption(), QStringLiteral("Probe"));
    // These are the values the window ends with when no section is applied; the options' DejaVu
    // Serif at 14 never reaches it.
    EXPECT_EQ(form.font().family(), QStringLiteral("宋体"));
    EXPECT_EQ(form.font().pixelSize(), 11);
    EXPECT_EQ(PropertyTables::FontCharset(&form), 134);
    // The options object is shared, so its font is set back to the defaults (8, no name) before
    // this reference is freed.
    option->SetFontSize(8);
    option->SetFontName(QString());
    option->Free();
}

// Changing the section name picks up the other section from the resource already loaded, and an
// empty name falls back to the window's class name.
TEST_F(LanguageFolder, ChangedSectionNameAppliesTheNewSectionWithoutReload)
{
    TfrmLanguageProbe form;
    TMemoryResource resource;
    TResourceSections sections;
    sections[QStringLiteral("A")][QStringLiteral("Caption")] = QStringLiteral("From A");
    sections[QStringLiteral("B")][QStringLiteral("Caption")] = QStringLiteral("From B");
    resource.Load(sections);
    TLanguageHelper helper;
    helper.SetComponent(&form);
    helper.SetResource(&resource);
    helper.SetSectionName(QStringLiteral("A"));
    EXPECT_TRUE(helper.Apply());
    EXPECT_EQ(form.Caption(), QStringLiteral("From A"));
    // Load count before the switch, used to prove that applying section B reads nothing again.
    const int loads = resource.LoadCounter();
    helper.SetSectionName(QStringLiteral("B"));
    EXPECT_TRUE(helper.Apply());
    EXPECT_EQ(form.Caption(), QStringLiteral("From B"));
    EXPECT_EQ(resource.LoadCounter(), loads);
    helper.SetSectionName(QString());
    EXPECT_EQ(helper.SectionName(), QStringLiteral("TfrmLanguageProbe"));
}

// Section() is looked up by name each time it is called: it is null before any load, and after a
// reload it returns the new value.
TEST_F(LanguageFolder, SectionIsLookedUpAgainAfterAReload)
{
    TMemoryResource resource;
    TLanguageHelper helper;
    helper.SetResource(&resource);
    helper.SetSectionName(QStringLiteral("PUBLIC"));
    EXPECT_EQ(helper.Section(), nullptr);
    TResourceSections sections;
    sections[QStringLiteral("PUBLIC")][QStringLiteral("k")] = QStringLiteral("one");
    resource.Load(sections);
    ASSERT_NE(helper.Section(), nullptr);
    EXPECT_EQ(helper.Section()->value(QStringLiteral("k")), QStringLiteral("one"));
    sections[QStringLiteral("PUBLIC")][QStringLiteral("k")] = QStringLiteral("two");
    resource.Load(sections);
    EXPECT_EQ(helper.Section()->value(QStringLiteral("k")), QStringLiteral("two"));
    // No component was ever set, so Apply has no window to write into and returns false even
    // though the section has entries.
    EXPECT_FALSE(helper.Apply()); // no component to write into
}

// A language name, with the charset and font family a window created in that language is expected
// to carry.
struct FontCase
{
    const char *language;
    int charset;
    const char *family;
};

void PrintTo(const FontCase &c, std::ostream *os)
{
    *os << c.language;
}

class LanguageFontTest : public LanguageFolder, public ::testing::WithParamInterface<FontCase>
{
};

// The language file holds one entry so that its section exists. CurrentLanguage is asserted before
// the window is built, so a rejected language stops the case early.
TEST_P(LanguageFontTest, WindowTakesTheFontOfItsLanguage)
{
    const QString language = QString::fromUtf8(GetParam().language);
    WriteLanguage(language, "[TfrmLanguageProbe]\nlblTitle.Caption=x\n");
    ufrmBusiness::SetLanguage(language);
    ASSERT_EQ(ufrmBusiness::CurrentLanguage(), language);
    TfrmLanguageProbe *form = TfrmBase::Create<TfrmLanguageProbe>(nullptr, nullptr);
    EXPECT_EQ(PropertyTables::FontCharset(form), GetParam().charset);
    EXPECT_EQ(form->font().family(), QString::fromUtf8(GetParam().family));
    EXPECT_EQ(form->font().pointSize(), 8); // the options' default size
    form->Free();
}

// japan gets the same font as japanese. Chinese with a capital C gets the same result as english,
// so language names match only in exact case.
INSTANTIATE_TEST_SUITE_P(
        Languages, LanguageFontTest,
        ::testing::Values(FontCase{"chinese", 134, "宋体"}, FontCase{"taiwan", 136, "新细明体"},
                          FontCase{"japanese", 128, "ＭＳ ゴシック"}, FontCase{"japan", 128, "ＭＳ ゴシック"},
                          FontCase{"Chinese", 1, "system"}, FontCase{"english", 1, "system"}));

// The options' name and size replace the language's family and size, while the charset still comes
// from the language.
TEST_F(LanguageFolder, OptionsFontWinsOverTheLanguageFont)
{
    TOption *option = TOption::Create();
    option->SetFontSize(12);
    option->SetFontName(QStringLiteral("DejaVu Sans"));
    WriteLanguage(QStringLiteral("chinese"), "[TfrmLanguageProbe]\nCaption=x\n");
    ufrmBusiness::SetLanguage(QStringLiteral("chinese"));
    TfrmLanguageProbe *form = TfrmBase::Create<TfrmLanguageProbe>(nullptr, nullptr);
    EXPECT_EQ(PropertyTables::FontCharset(form), 134);
    EXPECT_EQ(form->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(form->font().pointSize(), 12);
    form->Free();
    option->SetFontSize(8);
    option->SetFontName(QString());
    option->Free();
}

// End to end through a language file: the window caption, component captions, a hint, a linked
// menu item, an edit text and one tab caption are translated. The sheet without an entry and the
// Message label keep their texts, and Message.Saved is read back only through GetLanguageText.
TEST_F(LanguageFolder, WindowIsTranslatedFromALanguageFileByPropertyPath)
{
    WriteLanguage(QStringLiteral("deutsch"), "[PUBLIC]\n"
                                             "Message.MessageBoxTitle=Hinweis\n"
                                             "[TfrmLanguageProbe]\n"
                                             "Caption=Prüffenster\n"
                                             "lblTitle.Caption=Geschwindigkeit\n"
                                             "btnClose.Caption=Schließen\n"
                                             "actStart.Caption=&Starten\n"
                                             "actStart.Hint=Messung starten\n"
                                             "mniFile.Caption=&Datei\n"
                                             "edtValue.Text=0,0\n"
                                             "tabOther.Caption=Verschiedenes\n"
                                             "Message.Saved=Gespeichert\n");
    ufrmBusiness::SetLanguage(QStringLiteral("deutsch"));
    TfrmLanguageProbe *form = TfrmBase::Create<TfrmLanguageProbe>(nullptr, nullptr);
    EXPECT_EQ(form->Caption(), QStringLiteral("Prüffenster"));
    EXPECT_EQ(form->title->text(), QStringLiteral("Geschwindigkeit"));
    EXPECT_EQ(form->close->text(), QStringLiteral("Schließen"));
    EXPECT_EQ(form->start->text(), QStringLiteral("&Starten"));
    EXPECT_EQ(form->start->toolTip(), QStringLiteral("Messung starten"));
    EXPECT_EQ(form->startItem->text(), QStringLiteral("&Starten"));
    EXPECT_EQ(form->menu->title(), QStringLiteral("&Datei"));
    EXPECT_EQ(form->edit->text(), QStringLiteral("0,0"));
    EXPECT_EQ(form->pages->tabText(0), QStringLiteral("Verschiedenes"));
    // tabDevice has no entry in the file, so its caption stays the name it was built with.
    EXPECT_EQ(form->pages->tabText(1), QStringLiteral("tabDevice"));
    EXPECT_EQ(form->message->text(), QStringLiteral("msg"));
    EXPECT_EQ(form->GetLanguageText(QStringLiteral("Message.Saved"), QStringLiteral("Saved")),
              QStringLiteral("Gespeichert"));
    EXPECT_TRUE(form->GetLanguageHelper()->Applied());
    form->Free();
}

} // namespace

#include "test_uLanguageHelper.moc"
