// SPDX-License-Identifier: GPL-3.0-or-later
// Covers windows/Info_.cpp, opened through windows/Unit1.cpp.
// The service information window, opened from the main window: its fields in
// the recorder's storage, the confirmation byte, the date, the clearing and
// the hidden test fill.

#include <QLineEdit>

#include "link/ClockRecord.h"
#include "link/Commands.h"
#include "settings/Cp1251.h"
#include "windows/Info_.h"
#include "settings/Layout.h"
#include "tests/windows/ProgramFixture.h"
#include "windows/DateText.h"

namespace kbln::test {
namespace {

using namespace StorageAddr;

// Drives the service information window through the program's own forms against a simulated
// recorder, then checks three things: the boxes shown, the bytes in the recorder's storage and the
// frames that went over the port. A test usually fills the storage first, opens the window, queues
// answers in dialogs_->asks, acts and closes the window, because closing is what writes. The frame
// counts are taken from a mark set just before the action, so traffic from opening is left out.
// Cases in a loop share one program and one storage, so each puts back whatever state it depends
// on.
const DateTime kNow{2024, 5, 6, 7, 8, 9};
const QString kIncomplete = QStringLiteral("Служебная информация неполная!");
const QString kConfirm = QStringLiteral("Вы уверены в правильности служебной информации?");
const QString kClear = QStringLiteral("Служебная информация будет удалена, продолжить?");
const QString kPendingWrite = QStringLiteral(
    "Произведенные Вами изменения установок будут записаны в регистратор. Вы уверены в их правильности?");

// The nine fields in the window's order, with a text of their own for each.
struct FieldCase {
    // A pointer to member, so the table can be built before any form exists; Edit() applies it to
    // the current form.
    QLineEdit* TInfo_Form::*edit;
    std::uint16_t address;
    const char* text;
};
const FieldCase kFields[] = {
    {&TInfo_Form::Edit1, ServiceCraneMake, "КС-45717"},
    {&TInfo_Form::Edit2, ServiceCraneSerial, "1234"},
    {&TInfo_Form::Edit9, ServiceCraneRegNumber, "РН-77"},
    {&TInfo_Form::Edit3, ServiceLimiterType, "ОНК-160"},
    {&TInfo_Form::Edit4, ServiceLimiterSerial, "0042"},
    {&TInfo_Form::Edit8, ServiceCraneOwner, "ООО Ромашка"},
    {&TInfo_Form::Edit5, ServiceCompanyName, "Крансервис"},
    {&TInfo_Form::Edit6, ServicePermitNumber, "№ 17/3"},
    {&TInfo_Form::Edit7, ServiceInstallerName, "Иванов И. И."},
};

// Relies on the storage write commands having consecutive codes, from the byte write to the dword
// write.
bool IsStorageWrite(int code) { return code >= Cmd::WriteStorageByte && code <= Cmd::WriteStorageDword; }

class InfoFormTest : public ProgramFixture {
protected:
    // The recorder's memory has to be filled before the program starts at work with it. A fatal
    // failure in the filling ends SetUp here, so nothing starts on half-prepared data.
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(RecorderHoldsTheDemoCrane());
        StartAtWork(kNow);
    }

    TInfo_Form& Info() { return *TheForms().Info_Form; }
    QLineEdit& Edit(const FieldCase& f) { return *(Info().*f.edit); }
    // A reference to the live storage: a change through it is what the window reads next. Keep a
    // copy in a plain auto variable to compare with later.
    std::vector<std::uint8_t>& Storage() { return recorder_.Memory().storage; }

    // The string record at `address` as the recorder holds it.
    std::string Stored(std::uint16_t address) {
        // A record is one length byte followed by that many Cp1251 characters: "1234" is 4 and
        // then four bytes. Call it only where a record was written, since an erased length byte of
        // 0xFF would take in 255 bytes of whatever follows.
        const auto from = Storage().begin() + address + 1;
        return Cp1251ToUtf8(std::string(from, from + Storage()[address]));
    }
    // Without the registration number its slot is left as it was, not emptied, so the caller
    // decides what lies there.
    void StoreAllFields(bool withRegNumber = true) {
        for (const FieldCase& f : kFields)
            if (withRegNumber || f.address != ServiceCraneRegNumber) StoreString(f.address, f.text);
    }
    void StoreDate(const DateTime& t) {
        const ClockRecord record = EncodeClockRecord(t);
        std::copy(record.begin(), record.end(), Storage().begin() + ServiceInstallDate);
    }
    // Compares encoded records, so the two times are equal as far as the recorder's format can
    // tell them apart.
    bool StoredDateIs(const DateTime& t) {
        const ClockRecord record = EncodeClockRecord(t);
        return std::equal(record.begin(), record.end(), Storage().begin() + ServiceInstallDate);
    }

    // Opens the window as the engineer does, with the main window's button.
    void Open() {
        // The ASSERT below leaves only this helper, so callers wrap Open() in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        Main().Button10Click();
        ASSERT_TRUE(Info().isVisible());
    }
    std::size_t Mark() const { return ports_->Written().size(); }
    // Steps through the written bytes one frame at a time. The mark must therefore fall on a frame
    // boundary, and an incomplete frame at the end is not counted.
    std::vector<Request> StorageWritesSince(std::size_t mark) const {
        std::vector<Request> found;
        const auto& bytes = ports_->Written();
        for (std::size_t at = mark; at + FrameSize <= bytes.size(); at += FrameSize) {
            LinkFrame f;
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), FrameSize, f.begin());
            const Request r = ParseRequest(f);
            if (IsStorageWrite(r.command)) found.push_back(r);
        }
        return found;
    }
    // Takes the command from the low five bits of each frame's first byte and adds one for each
    // match.
    std::size_t SettingsWritesSince(std::size_t mark) const {
        std::size_t n = 0;
        const auto& bytes = ports_->Written();
        for (std::size_t at = mark; at + FrameSize <= bytes.size(); at += FrameSize)
            n += (bytes[at] & 0x1F) == Cmd::WriteSettingsDword;
        return n;
    }
    // Sends each character as the text of a key event with no key code, because QTest::keyClicks
    // goes through Latin-1 and cannot carry Cyrillic letters.
    void Type(QLineEdit& edit, const QString& text) {
        for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, QString(c), {});
    }
};

TEST_F(InfoFormTest, AnErasedStorageShowsNothingAndClosingMarksItUnconfirmed) {
    std::fill(Storage().begin(), Storage().end(), 0xFF);
    // Checked beforehand so that the disabled button after closing is known to be the work of
    // closing.
    ASSERT_TRUE(Main().Button11->isEnabled());
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const FieldCase& f : kFields) EXPECT_TRUE(Edit(f).text().isEmpty()) << f.address;
    EXPECT_TRUE(Info().StaticText12->text().isEmpty());
    EXPECT_FALSE(Info().ServiceInfoComplete());

    const std::size_t mark = Mark();
    QTest::mouseClick(Info().Button4, Qt::LeftButton);
    EXPECT_FALSE(Info().isVisible());
    EXPECT_EQ(dialogs_->shown, QStringList{kIncomplete});
    // The byte was 255 from the fill already, so this alone proves no write; the count of one
    // storage write below does.
    EXPECT_EQ(Storage()[ServiceInfoConfirmed], 255);
    EXPECT_FALSE(Main().Button11->isEnabled());
    EXPECT_EQ(StorageWritesSince(mark).size(), 1u);
}

TEST_F(InfoFormTest, TheStoredFieldsAndTheDateAreShown) {
    const DateTime installed{2023, 11, 2, 14, 5, 6};
    const struct {
        const char* name;
        bool ownerStored, dateValid;
        bool complete;
        QString date;
    } cases[] = {
        {"complete, with a date", true, true, true, ShortDateLongTime(installed)},
        {"complete, the date record erased", true, false, true, {}},
        {"the owner missing: no date", false, true, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Wipes the previous case's texts and date, which would otherwise show up in this one.
        Storage().assign(Storage().size(), 0xFF);
        StoreAllFields(false);  // the registration number is not required
        // A zero length is the other form of an empty field, beside the erased 0xFF. The date
        // stored in this case is valid, yet must stay hidden while a required field is empty.
        if (!c.ownerStored) Storage()[ServiceCraneOwner] = 0;
        if (c.dateValid) StoreDate(installed);
        ASSERT_NO_FATAL_FAILURE(Open());
        for (const FieldCase& f : kFields) {
            const bool empty = f.address == ServiceCraneRegNumber || (f.address == ServiceCraneOwner && !c.ownerStored);
            EXPECT_EQ(Edit(f).text(), empty ? QString() : QString::fromUtf8(f.text)) << f.address;
        }
        EXPECT_EQ(Info().ServiceInfoComplete(), c.complete);
        EXPECT_EQ(Info().StaticText12->text(), c.date);
        EXPECT_FALSE(Info().ServiceInfoChanged);
        dialogs_->asks = {true};
        Info().close();
    }
}

TEST_F(InfoFormTest, ClosingWithoutAChangeWritesOnlyTheConfirmation) {
    const struct {
        bool yes;
        std::uint8_t confirmed;
    } cases[] = {{true, 0}, {false, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yes);
        StoreAllFields();
        StoreDate({2020, 1, 2, 3, 4, 5});
        // Neither 0 nor 255, so both answers have to change the byte visibly.
        Storage()[ServiceInfoConfirmed] = 77;
        const auto before = Storage();
        ASSERT_NO_FATAL_FAILURE(Open());
        // Starts from the opposite of the expected state: disabled before Yes, enabled before No.
        Main().Button11->setEnabled(!c.yes);
        dialogs_->shown.clear();
        dialogs_->asks = {c.yes};
        const std::size_t mark = Mark();
        Info().close();
        EXPECT_EQ(dialogs_->shown, QStringList{kConfirm});
        const auto writes = StorageWritesSince(mark);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].address, ServiceInfoConfirmed);
        EXPECT_EQ(Storage()[ServiceInfoConfirmed], c.confirmed);
        EXPECT_EQ(Main().Button11->isEnabled(), c.yes);
        // Compares the whole storage, so a rewritten text or a renewed date would fail here too.
        auto expected = before;
        expected[ServiceInfoConfirmed] = c.confirmed;
        EXPECT_EQ(Storage(), expected);
    }
}

TEST_F(InfoFormTest, ALongerStoredOwnerIsShownWholeAndWrittenBackShortened) {
    StoreAllFields();
    std::string owner;
    for (int i = 0; i < 40; ++i) owner += static_cast<char>('A' + i % 26);
    // Has to come after StoreAllFields, which would put the short owner back. The 40 characters
    // run from A to Z and then from A to N.
    StoreString(ServiceCraneOwner, owner);  // runs on into the next slot
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Info().Edit8->text(), QString::fromStdString(owner));
    // It can be shortened, but not lengthened again.
    QTest::keyClicks(Info().Edit8, "z");
    // At 40 characters the key is refused. After the Backspace 39 remain, still over the limit of
    // 31, so the next key is refused as well.
    EXPECT_EQ(Info().Edit8->text().size(), 40);
    QTest::keyClick(Info().Edit8, Qt::Key_Backspace);
    QTest::keyClicks(Info().Edit8, "z");
    EXPECT_EQ(Info().Edit8->text(), QString::fromStdString(owner.substr(0, 39)));

    Info().Edit1->setText(QStringLiteral("КС-55713"));  // another field changes
    dialogs_->asks = {true};
    Info().close();
    // The field still holds 39 characters, but the record gets the first 31: A to Z and then A to
    // E.
    EXPECT_EQ(Stored(ServiceCraneOwner), owner.substr(0, 31));
    EXPECT_EQ(Stored(ServiceCraneMake), "КС-55713");
    EXPECT_TRUE(StoredDateIs(kNow));
}

TEST_F(InfoFormTest, EveryFieldRefusesA32ndCharacter) {
    std::fill(Storage().begin(), Storage().end(), 0xFF);
    ASSERT_NO_FATAL_FAILURE(Open());
    // The two Cyrillic letters take two bytes each in UTF-8, 33 in all, so a limit counted in
    // UTF-8 bytes would stop too early.
    const QString full = QString(29, 'x') + QStringLiteral("Жя");  // 31 characters
    for (const FieldCase& f : kFields) {
        SCOPED_TRACE(f.address);
        QLineEdit& edit = Edit(f);
        Type(edit, full);
        EXPECT_EQ(edit.text(), full);
        // One more letter is tried by each way of typing, Cyrillic and Latin; both must be
        // refused.
        Type(edit, QStringLiteral("Щ"));
        QTest::keyClicks(&edit, "y");
        EXPECT_EQ(edit.text(), full);
        QTest::keyClick(&edit, Qt::Key_Backspace);
        EXPECT_EQ(edit.text().size(), 30);
    }
    // The No only decides the confirmation byte. The typed texts are still written, less the last
    // letter that Backspace removed.
    dialogs_->asks = {false};
    Info().close();
    for (const FieldCase& f : kFields) EXPECT_EQ(Stored(f.address), std::string(29, 'x') + "Ж") << f.address;
}

TEST_F(InfoFormTest, ClearingEmptiesTheFieldsAndClosingWritesThemWithTheDate) {
    const struct {
        const char* name;
        bool stored;
    } cases[] = {{"filled fields", true}, {"fields already empty", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Storage().assign(Storage().size(), 0xFF);
        if (c.stored) StoreAllFields();
        ASSERT_NO_FATAL_FAILURE(Open());
        dialogs_->shown.clear();

        // The first click is refused and must leave the fields alone; the second, with Yes, clears
        // them.
        dialogs_->asks = {false};
        QTest::mouseClick(Info().Button2, Qt::LeftButton);
        for (const FieldCase& f : kFields)
            EXPECT_EQ(Edit(f).text(), c.stored ? QString::fromUtf8(f.text) : QString()) << f.address;

        dialogs_->asks = {true};
        const std::size_t mark = Mark();
        QTest::mouseClick(Info().Button2, Qt::LeftButton);
        for (const FieldCase& f : kFields) EXPECT_TRUE(Edit(f).text().isEmpty()) << f.address;
        EXPECT_TRUE(StorageWritesSince(mark).empty());  // nothing before the window closes

        Info().close();
        // One question per click, then the notice on closing: with required fields empty, no
        // confirmation is asked for.
        EXPECT_EQ(dialogs_->shown, (QStringList{kClear, kClear, kIncomplete}));
        // Zero rather than 0xFF shows that empty records were really written. In the second case
        // the fields were blank before, so clearing counts as a change even when no text differs.
        for (const FieldCase& f : kFields) EXPECT_EQ(Storage()[f.address], 0) << f.address;
        EXPECT_TRUE(StoredDateIs(kNow));
        EXPECT_EQ(Storage()[ServiceInfoConfirmed], 255);
    }
}

TEST_F(InfoFormTest, TheTestFillWritesTestEverywhereAndConfirms) {
    const struct {
        const char* name;
        const char* stored;
    } cases[] = {{"from other texts", "abc"}, {"over texts that read test already", "test"}};
    // In the second case the fill alters no text, yet closing must still renew the date, so the
    // fill itself has to count as a change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Storage().assign(Storage().size(), 0xFF);
        for (const FieldCase& f : kFields) StoreString(f.address, c.stored);
        ASSERT_NO_FATAL_FAILURE(Open());
        Main().Button11->setEnabled(false);
        dialogs_->shown.clear();

        const QPoint freeSurface(2, 2);
        // Makes sure the double click lands on the form itself and not on a control lying at that
        // point.
        ASSERT_EQ(Info().childAt(freeSurface), nullptr);
        QTest::mouseDClick(&Info(), Qt::LeftButton, {}, freeSurface);
        for (const FieldCase& f : kFields) EXPECT_EQ(Edit(f).text(), "test") << f.address;
        EXPECT_TRUE(dialogs_->shown.isEmpty());

        dialogs_->asks = {true};
        Info().close();
        EXPECT_EQ(dialogs_->shown, QStringList{kConfirm});
        for (const FieldCase& f : kFields) EXPECT_EQ(Stored(f.address), "test") << f.address;
        EXPECT_EQ(Storage()[ServiceInfoConfirmed], 0);
        EXPECT_TRUE(StoredDateIs(kNow));
        EXPECT_TRUE(Main().Button11->isEnabled());
    }
}

TEST_F(InfoFormTest, ConfirmingWithUnsentSettingsOffersToWriteThem) {
    const struct {
        const char* name;
        std::deque<bool> asks;
        QStringList shown;
        std::size_t writes;
        // Follows the first answer alone: in the second case the settings stay unsent and the byte
        // still becomes 0.
        std::uint8_t confirmed;
    } cases[] = {
        {"Yes, Yes: written", {true, true}, {kConfirm, kPendingWrite}, 1235, 0},
        {"Yes, No: not written, still confirmed", {true, false}, {kConfirm, kPendingWrite}, 0, 0},
        {"No: not asked", {false}, {kConfirm}, 0, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreAllFields();
        ASSERT_NO_FATAL_FAILURE(Open());
        // Set only after opening, since the main window's button would otherwise ask about the
        // unsent settings first.
        Settings().SettingsPending = true;  // edited in another window meanwhile
        dialogs_->shown.clear();
        dialogs_->asks = c.asks;
        const std::size_t mark = Mark();
        Info().close();
        EXPECT_EQ(dialogs_->shown, c.shown);
        EXPECT_EQ(SettingsWritesSince(mark), c.writes);
        EXPECT_EQ(Settings().SettingsPending, c.writes == 0);
        EXPECT_EQ(Storage()[ServiceInfoConfirmed], c.confirmed);
        // Two of the cases leave the flag set, and the next Open() would then run into that
        // question.
        Settings().SettingsPending = false;
    }
}

TEST_F(InfoFormTest, TheButtonWritesUnsentSettingsBeforeItOpensTheWindow) {
    // No comes first because it leaves the window closed, so the Yes pass also starts without it
    // on screen.
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        Settings().SettingsPending = true;
        dialogs_->shown.clear();
        dialogs_->asks = {yes};
        const std::size_t mark = Mark();
        // Called directly rather than through Open(), which requires the window to appear; after
        // No it must not.
        Main().Button10Click();
        EXPECT_EQ(dialogs_->shown, QStringList{kPendingWrite});
        EXPECT_EQ(SettingsWritesSince(mark), yes ? 1235u : 0u);
        EXPECT_EQ(Info().isVisible(), yes);
        EXPECT_EQ(Settings().SettingsPending, !yes);
    }
}

}  // namespace
}  // namespace kbln::test
