/*
 * Drives the numeric edit TKEditLiczba with simulated keystrokes, mouse clicks, drops and
 * input-method commits. After each one it checks the text, caret, selection, focus, beep count and
 * handler calls. Most tests use the fixture's shared edit and its neighbours przed and za. The
 * table-driven sequence test instead builds a fresh control for each case, applies that case's
 * settings, zeroes the beep count and replays its Step entries, checking after every one. Several
 * tests set a plain TCustomKEdit beside the number edit to show that paste, drops and committed
 * text reach the plain edit but not the number.
 */
#include "controls/KEdits.h"

#include "tests/controls/EditFixture.h"
#include "tests/support/ModalAnswerer.h"

#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Keys = NumberEditTest;

// One key of a typing sequence and what the edit shows after it.
struct Step {
    // Sent through Press together with modifiers, and used only when typed is 0.
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    char typed; // a character key, instead of key
    const char* text;
    int caret; // Whole: the whole text stays selected
    int beeps; // so far
};
// Whole is negative, so it can never match a real caret index, and the loop uses it to choose the
// selection check instead.
constexpr int Whole = -1;
// Builds a character step: key and modifiers are left empty because the loop sends typed whenever
// it is non-zero. beeps defaults to 0 and is the running total expected after the step, not the
// count for this step alone.
Step T(char typed, const char* text, int caret, int beeps = 0) {
    return {Qt::Key_unknown, Qt::NoModifier, typed, text, caret, beeps};
}
// Builds a key step with typed set to 0, which makes the loop send key with modifiers; modifiers
// comes last so most calls can leave it out.
Step K(Qt::Key key, const char* text, int caret, int beeps = 0,
       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {key, modifiers, 0, text, caret, beeps};
}

// Each case's steps read as a trace. With two fixed decimals, typing 1 shows 1,00 with the caret
// at 1, and the comma only moves the caret past itself to 3. Then 5 and 7 fill the fraction to
// 12,57, and an 8 with no fraction place left beeps once and changes nothing.
TEST_F(Keys, TypingSequencesBuildTheNumberDigitByDigit) {
    struct Case {
        const char* name;
        std::function<void(TKEditLiczba&)> settings;
        std::vector<Step> steps;
    } const cases[] = {
        {"fixed decimals",
         [](TKEditLiczba& e) { e.SetKLiczbaMiejscPoPrzecinku(2); },
         {T('1', "1,00", 1), T('2', "12,00", 2), T(',', "12,00", 3), T('5', "12,50", 4),
          T('7', "12,57", 5), T('8', "12,57", 5, 1)}},
        {"fixed decimals off",
         [](TKEditLiczba& e) {
             // With fixed decimals off, the fraction is not padded with zeros, the comma shows as
             // typed and a second comma beeps.
             e.SetKLiczbaMiejscPoPrzecinku(2);
             e.SetKStalaLiczbaMiejscPoPrzecinku(false);
         },
         {T('1', "1", 1), T('2', "12", 2), T(',', "12,", 3), T('5', "12,5", 4),
          T(',', "12,5", 4, 1)}},
        {"0 first jumps into the fraction",
         [](TKEditLiczba& e) { e.SetKLiczbaMiejscPoPrzecinku(2); },
         {T('0', "0,00", 2), T('5', "0,50", 3)}},
        {"0 first without decimals",
         [](TKEditLiczba&) {},
         {T('0', "0", Whole), T('1', "1", 1), T('0', "10", 2), T(',', "10", 2, 1)}},
        {"integer digit limit",
         [](TKEditLiczba& e) {
             // With three integer places, a fourth integer digit beeps. The beep total carries
             // forward, so the later steps still expect 1.
             e.SetKLiczbaMiejscPoPrzecinku(1);
             e.SetKLiczbaMiejscPrzedPrzecinkiem(3);
         },
         {T('1', "1,0", 1), T('2', "12,0", 2), T('3', "123,0", 3), T('4', "123,0", 3, 1),
          T(',', "123,0", 4, 1), T('5', "123,5", 5, 1)}},
        {"minus with negatives",
         [](TKEditLiczba& e) { e.SetKPozwalajUjemne(true); },
         {T('-', "-0", 2), T('5', "-5", 2), T('-', "5", 1), T('-', "-5", 2)}},
        {"minus without negatives clears the sign",
         [](TKEditLiczba& e) { e.SetKWartosc(-5); },
         {T('-', "5", 1, 1), T('-', "5", 1, 2)}},
        {"letters and Enter",
         [](TKEditLiczba& e) { e.SetKWartosc(7); },
         {T('a', "7", 1, 1), K(Qt::Key_Return, "7", 1, 2), K(Qt::Key_Escape, "7", 1, 3)}},
        {"Backspace",
         [](TKEditLiczba& e) {
             // Starting from 12,34, each Backspace removes one character. Removing the last digit
             // leaves 0 rather than an empty text, and Backspace on 0 changes nothing and does not
             // beep.
             e.SetKLiczbaMiejscPoPrzecinku(2);
             e.SetKStalaLiczbaMiejscPoPrzecinku(false);
             e.SetKWartosc(12.34);
         },
         {K(Qt::Key_Backspace, "12,3", 4), K(Qt::Key_Backspace, "12,", 3),
          K(Qt::Key_Backspace, "12", 2), K(Qt::Key_Backspace, "1", 1), K(Qt::Key_Backspace, "0", 1),
          K(Qt::Key_Backspace, "0", 1)}},
        {"Delete",
         [](TKEditLiczba& e) { e.SetKWartosc(123); },
         {K(Qt::Key_Delete, "123", 3), K(Qt::Key_Delete, "0", 1, 0, Qt::ControlModifier)}},
        {"caret keys",
         [](TKEditLiczba& e) {
             e.SetKLiczbaMiejscPoPrzecinku(2);
             e.SetKWartosc(12.5);
         },
         {K(Qt::Key_Home, "12,50", 4), K(Qt::Key_Left, "12,50", 4),
          K(Qt::Key_Left, "12,50", 4, 0, Qt::ShiftModifier), K(Qt::Key_End, "12,50", 4),
          K(Qt::Key_Right, "12,50", 4), K(Qt::Key_Insert, "12,50", 4)}},
    };
    // Each case gets a new control, so no setting or text carries into the next case; the
    // unique_ptr destroys it at the end of the iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto e = std::make_unique<TKEditLiczba>(nullptr, &form);
        // Beeping is enabled so that every rejected key raises the fixture's beeps counter, which
        // the steps compare.
        e->SetKBeepGdyBlad(true);
        SetBounds(e.get(), 200, 10, 150, 21);
        e->show();
        e->setFocus();
        c.settings(*e);
        // Zeroed after the settings are applied, so only beeps caused by the steps are counted.
        beeps = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.typed != 0 ? std::string(1, step.typed) : std::to_string(step.key));
            // A null widget makes QTest send the character to the application's focus widget,
            // which is the new control.
            if (step.typed != 0)
                QTest::keyClick(static_cast<QWidget*>(nullptr), step.typed);
            else
                Press(step.key, step.modifiers);
            EXPECT_EQ(e->Text(), step.text);
            // Whole means the selection must span the full text, as after typing 0 with no
            // decimals. Otherwise no selection may remain and the caret must sit at the given
            // index.
            if (step.caret == Whole) {
                EXPECT_EQ(e->GetSelText(), e->Text());
            } else {
                EXPECT_EQ(e->GetSelLength(), 0);
                EXPECT_EQ(e->GetSelStart(), step.caret);
            }
            EXPECT_EQ(beeps, step.beeps);
        }
    }
}

TEST_F(Keys, TypingOverTheWholeTextStartsANewNumber) {
    edit->SetKBeepGdyBlad(true);
    edit->SetKWartosc(123);
    przed->setFocus();
    // Tab from przed enters the edit with all its text selected. The ASSERT stops the test if that
    // does not hold, since the steps after it rely on it.
    Press(Qt::Key_Tab); // AutoSelect
    ASSERT_EQ(edit->GetSelText(), "123");
    // A rejected letter over a whole selection keeps the old number and beeps once.
    Type("a");
    EXPECT_EQ(edit->Text(), "123");
    EXPECT_EQ(beeps, 1);
    edit->SelectAll();
    Type("7");
    EXPECT_EQ(edit->Text(), "7");
    edit->SelectAll();
    // Backspace or Delete over the whole text leaves 0, never an empty text.
    Press(Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "0");
    edit->SetKWartosc(45);
    edit->SelectAll();
    Press(Qt::Key_Delete);
    EXPECT_EQ(edit->Text(), "0");
}

// before counts every keystroke on key down. after counts only keystrokes that carry a character,
// whether that character is accepted or not.
TEST_F(Keys, AKeystrokeNotifiesBeforeOnKeyDownAndAfterOnItsCharacter) {
    Type("5");
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    Type("x"); // rejected, still a keystroke
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    Press(Qt::Key_Delete); // no character
    EXPECT_EQ(before, 3);
    EXPECT_EQ(after, 2);
}

// A handler never sees a state on the way: each key raises OnChange once, for the text it
// leaves, and none when it leaves the text as it was.
TEST_F(Keys, OnChangeComesOncePerKeyForTheTextItLeaves) {
    struct Case {
        const char* name;
        std::function<void()> key;
        QStringList seen;
    } const cases[] = {
        {"a digit over the whole text", [] { Type("7"); }, {"7"}},
        {"the same digit over the whole text", [] { Type("5"); }, {}},
        {"a step up", [] { Press(Qt::Key_Up); }, {"6"}},
        {"backspace over the whole text", [] { Press(Qt::Key_Backspace); }, {"0"}},
    };
    // The suffix and step interval give the stepping case something to do. Every case starts from
    // 5, formatted and fully selected.
    edit->SetKSuffiks(QStringLiteral(" zł"));
    edit->SetKInterwalPrzyrostu(1);
    QStringList seen;
    edit->OnChange = [&](QObject*) { seen << edit->Text(); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetKWartosc(5);
        edit->Formatuj(false);
        edit->SelectAll();
        // Cleared after the setup, so OnChange calls raised by the setters are not counted against
        // the key.
        seen.clear();
        c.key();
        EXPECT_EQ(seen, c.seen);
    }
}

// Over the final form, with stepping, the key-down shows the editing form: the key press tells
// that with its character, once, as the character is dealt with (before KAfterChange); a change
// the program makes amid it is told once, by itself.
TEST_F(Keys, AKeyPressTellsItsChangeOnceWithItsCharacter) {
    struct Case {
        const char* name;
        const char* typed;
        TKeyPressEvent onKeyPress;
        QStringList told;
    } const cases[] = {
        {"a digit", "8", nullptr, {"58", "KAfterChange"}},
        {"a rejected character", "a", nullptr, {"5", "KAfterChange"}},
        {"the program's value amid it",
         "8",
         [this](QObject*, QChar&) {
             // Both the value and read-only are set from inside OnKeyPress. The expectation is a
             // single OnChange carrying the setter's formatted text, and none for the key itself.
             edit->SetKWartosc(7);
             edit->SetReadOnly(true);
         },
         {"7 zł", "KAfterChange"}}, // the value setter's
    };
    edit->SetKSuffiks(QStringLiteral(" zł"));
    edit->SetKInterwalPrzyrostu(1);
    QStringList told;
    edit->OnChange = [&](QObject*) { told << edit->Text(); };
    edit->KAfterChange = [&](QObject*) { told << "KAfterChange"; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read-only is cleared each round because the third case's handler leaves the control
        // read-only.
        edit->SetReadOnly(false);
        edit->SetKWartosc(5); // the final form, while focused
        // Replaced each round, so the cases with a null handler run with no OnKeyPress at all.
        edit->OnKeyPress = c.onKeyPress;
        told.clear();
        Type(c.typed);
        EXPECT_EQ(told, c.told);
    }
}

TEST_F(Keys, UpAndDownStepWithinTheLimits) {
    edit->SetKLiczbaMiejscPoPrzecinku(1);
    edit->SetKStalaLiczbaMiejscPoPrzecinku(false);
    edit->SetKInterwalPrzyrostu(0.5);
    edit->SetKWartosc(1);
    // Called after the setup so that before and after count only the Up key.
    Reset();
    Press(Qt::Key_Up);
    EXPECT_EQ(edit->Text(), "1,5");
    EXPECT_EQ(before, 2); // the key and the value set
    EXPECT_EQ(after, 1);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "1,"); // the step put entry in the fraction part

    edit->SetKWartosc(1);
    // From 1 with a step of 0.5, the target 1.5 lies above the maximum of 1.2.
    edit->SetKMaxWartosc(1.2);
    edit->SetKMaxWartoscUstawiona(true);
    Press(Qt::Key_Up);
    EXPECT_EQ(edit->KTekst(), "1"); // refused whole, not clamped

    edit->WyczyscStan(); // out of the fraction part
    edit->SetKLiczbaMiejscPoPrzecinku(0);
    edit->SetKMaxWartoscUstawiona(false);
    edit->SetKWartosc(1);
    Press(Qt::Key_Up);
    EXPECT_EQ(edit->Text(), "1"); // 1.5 cut to 1
    Press(Qt::Key_Down);
    EXPECT_EQ(edit->Text(), "0");
    Press(Qt::Key_Down);
    EXPECT_EQ(edit->Text(), "0"); // no negatives
    edit->SetKPozwalajUjemne(true);
    // With negatives allowed and an interval of 2, Down from 0 reaches -2.
    edit->SetKInterwalPrzyrostu(2);
    Press(Qt::Key_Down);
    EXPECT_EQ(edit->Text(), "-2");

    // An interval of 0 makes Up leave the value where it is.
    edit->SetKInterwalPrzyrostu(0);
    Press(Qt::Key_Up);
    EXPECT_EQ(edit->Text(), "-2");
}

TEST_F(Keys, EnterAsTabMovesTheFocusForwardOrWithShiftBack) {
    for (TKEditLiczba* e : {przed, edit, za})
        e->SetKEnterJakoTab(true);
    edit->SetKSuffiks(" zł");
    Type("5");
    Press(Qt::Key_Return);
    EXPECT_TRUE(za->hasFocus());
    EXPECT_EQ(edit->Text(), "5 zł"); // left in its final form
    EXPECT_EQ(beeps, 0);
    Press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(edit->hasFocus());
    Press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(przed->hasFocus());
    Press(Qt::Key_Return, Qt::ControlModifier); // line feed, forward
    EXPECT_TRUE(edit->hasFocus());

    // With Enter as Tab off and no default button, Return keeps the focus in the edit and counts
    // as a rejected key.
    edit->SetKEnterJakoTab(false);
    edit->SetKBeepGdyBlad(true);
    Press(Qt::Key_Return);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(beeps, 1);
}

TEST_F(Keys, EnterAsTabRunsTheRangeCheckOfTheControlItLeaves) {
    edit->SetKEnterJakoTab(true);
    edit->SetKMaxWartosc(100);
    edit->SetKMinWartosc(10);
    edit->SetKMinWartoscUstawiona(true);
    // The value 5 is below the minimum of 10, so leaving the edit is expected to raise exactly one
    // window, as seen by the ModalAnswerer.
    ModalAnswerer answerer;
    Type("5");
    Press(Qt::Key_Return);
    ASSERT_EQ(answerer.SeenWindows().size(), 1u);
    // The form is activated again after the window so focus can be checked. The expectation is
    // focus back on edit with the value set to the minimum, 10.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->GetKWartosc(), 10);
}

TEST_F(Keys, EnterAsTabTakesEnterBeforeTheDefaultButtonButNotEsc) {
    auto* ok = new QPushButton(QStringLiteral("OK"), &form);
    auto* cancel = new QPushButton(QStringLiteral("Anuluj"), &form);
    QSignalSpy okClicks(ok, &QPushButton::clicked);
    QSignalSpy cancelClicks(cancel, &QPushButton::clicked);
    ok->show();
    cancel->show();
    form.SetDefaultButton(ok);
    form.SetCancelButton(cancel);
    Press(Qt::Key_Return); // without Enter as Tab the form's
    EXPECT_EQ(okClicks.count(), 1);
    EXPECT_TRUE(edit->hasFocus());
    edit->SetKEnterJakoTab(true);
    // Escape still reaches the form's cancel button when Enter as Tab is on.
    Press(Qt::Key_Escape);
    EXPECT_EQ(cancelClicks.count(), 1);
    EXPECT_TRUE(edit->hasFocus());
    // Return now moves focus to za, and the OK click count stays at 1.
    Press(Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 1);
    EXPECT_TRUE(za->hasFocus());
}

TEST_F(Keys, EnterAsTabOntoAPushButtonClicksNothing) {
    auto* button = new QPushButton(QStringLiteral("Dalej"), &form);
    SetBounds(button, 150, 40, 75, 25);
    button->show();
    QWidget::setTabOrder(edit, button);
    QSignalSpy clicks(button, &QPushButton::clicked);
    edit->SetKEnterJakoTab(true);
    // The click count is shared by both rounds, so it must stay 0 for the editable control and for
    // the read-only one.
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        edit->SetReadOnly(readOnly);
        edit->setFocus();
        Press(Qt::Key_Return);
        EXPECT_TRUE(button->hasFocus());
        EXPECT_EQ(clicks.count(), 0);
    }
}

TEST_F(Keys, AReadOnlyControlKeepsItsNumberAndLetsTheCaretMove) {
    edit->SetKSuffiks(" zł");
    edit->SetKWartosc(123);
    edit->SetReadOnly(true);
    edit->SetKEnterJakoTab(true);
    przed->setFocus();
    edit->setFocus();
    EXPECT_EQ(edit->Text(), "123 zł"); // entered read-only: the final form
    // Called before the editing keys, so that the sum checked after them covers only those keys.
    Reset();
    Type("5");
    Press(Qt::Key_Backspace);
    Press(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(edit->Text(), "123 zł");
    EXPECT_EQ(before + after, 0);
    Press(Qt::Key_Home);
    EXPECT_EQ(edit->GetSelStart(), 0);
    Press(Qt::Key_Right);
    EXPECT_EQ(edit->GetSelStart(), 1);
    Press(Qt::Key_Return);
    EXPECT_TRUE(za->hasFocus());
}

// A KBeforeChange handler that makes the control read-only leaves the key nothing to change.
TEST_F(Keys, AKeyWhoseKBeforeChangeMakesTheControlReadOnlyChangesNothing) {
    edit->SetKWartosc(123);
    edit->SetKInterwalPrzyrostu(1);
    edit->KBeforeChange = [this](QObject*) { edit->SetReadOnly(true); };
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Backspace, Qt::NoModifier},
        {Qt::Key_Delete, Qt::ControlModifier},
        {Qt::Key_Up, Qt::NoModifier},
    };
    for (const auto& [key, modifiers] : keys) {
        SCOPED_TRACE(QKeySequence(key | modifiers).toString().toStdString());
        // Cleared each round because the handler sets read-only again on every key.
        edit->SetReadOnly(false);
        Press(key, modifiers);
        EXPECT_EQ(edit->GetKWartosc(), 123);
        EXPECT_EQ(edit->Text(), "123");
    }
}

TEST_F(Keys, ClipboardKeysChangeNothing) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("999"));
    edit->SetKWartosc(12);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool selected;
    } const cases[] = {
        {Qt::Key_V, Qt::ControlModifier, true},
        {Qt::Key_Insert, Qt::ShiftModifier, true},
        {Qt::Key_X, Qt::ControlModifier, true},
        {Qt::Key_Delete, Qt::ShiftModifier, false},
        {Qt::Key_Z, Qt::ControlModifier, false},
        {Qt::Key_Insert, Qt::ControlModifier, true},
        {Qt::Key_Backspace, Qt::AltModifier, false}, // undo on some platforms
        // Keyboards with keys of their own for these (bound by desktop themes).
        {Qt::Key_Paste, Qt::NoModifier, true},
        {Qt::Key_Cut, Qt::NoModifier, true},
        {Qt::Key_Undo, Qt::NoModifier, false},
        {Qt::Key_Redo, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Each case restarts from 12. It either selects all or puts the caret after the 2, so a
        // cut, paste or delete would have something to act on.
        edit->SetKWartosc(12);
        if (c.selected)
            edit->SelectAll();
        else
            edit->SetSelStart(2);
        // The dedicated paste, cut, undo and redo keys are sent through PressSilentKey rather than
        // Press.
        if (c.key == Qt::Key_Paste || c.key == Qt::Key_Cut || c.key == Qt::Key_Undo ||
            c.key == Qt::Key_Redo)
            PressSilentKey(c.key);
        else
            Press(c.key, c.modifiers);
        // Alt+Backspace is the only case expected to edit: with the caret after 2 it leaves 1. In
        // every case the clipboard must still hold 999.
        EXPECT_EQ(c.key == Qt::Key_Backspace ? "1" : "12", edit->Text());
        EXPECT_EQ(clipboard->text(), "999");
    }
}

TEST_F(Keys, AMiddleClickPastesNoSelectionIn) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Middle-click paste uses the selection clipboard, so the test is skipped where QClipboard has
    // none.
    if (!clipboard->supportsSelection())
        GTEST_SKIP() << "the platform has no selection clipboard";
    TCustomKEdit plain(nullptr, &form);
    SetBounds(&plain, 200, 10, 150, 21);
    plain.show();
    edit->SetKWartosc(12);
    clipboard->setText(QStringLiteral("7"), QClipboard::Selection);
    // The plain edit takes the selection text 7, while the number edit keeps 12.
    QTest::mouseClick(&plain, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(plain.Text(), "7");
    QTest::mouseClick(edit, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(edit->Text(), "12");
}

TEST_F(Keys, DropsAndInputMethodsGetNoTextIn) {
    // The same events put text into the edit base, as into any Qt edit.
    TCustomKEdit plain(nullptr, &form);
    SetBounds(&plain, 200, 10, 150, 21);
    plain.show();
    edit->SetKBeepGdyBlad(true);
    edit->SetKWartosc(12);
    const QPoint at(5, 5);
    // Returns whether the drag-enter event was accepted; the number edit is expected to refuse it.
    const auto drop = [at](QWidget* target) {
        QMimeData data;
        data.setText(QStringLiteral("999"));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return enter.isAccepted();
    };
    EXPECT_TRUE(drop(&plain));
    EXPECT_EQ(plain.Text(), "999");
    EXPECT_FALSE(drop(edit));
    EXPECT_EQ(edit->Text(), "12");

    const auto commit = [](QWidget* target, const QString& text) {
        // An input-method event that carries only a commit string and no preedit text.
        QInputMethodEvent event(QString(), {});
        event.setCommitString(text);
        QApplication::sendEvent(target, &event);
    };
    plain.Clear();
    commit(&plain, QStringLiteral("ab"));
    EXPECT_EQ(plain.Text(), "ab");
    commit(edit, QStringLiteral("ab"));
    EXPECT_EQ(edit->Text(), "12");
    EXPECT_EQ(beeps, 2); // each character met the key rules
    // A committed digit is accepted like a typed one and is appended, giving 123.
    commit(edit, QStringLiteral("3"));
    EXPECT_EQ(edit->Text(), "123");
}

TEST_F(Keys, AClickPutsTheCaretWhereTheNextDigitGoes) {
    edit->SetKLiczbaMiejscPoPrzecinku(2);
    edit->SetKWartosc(12.5);
    // A click near the left edge of 12,50 puts the caret at 4, after the 5, and not at 0.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, edit->height() / 2));
    EXPECT_EQ(edit->GetSelLength(), 0);
    EXPECT_EQ(edit->GetSelStart(), 4);
    // A double click selects a word, until the button comes up.
    QTest::mouseDClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, edit->height() / 2));
    EXPECT_EQ(edit->GetSelLength(), 2);
    // Once the button is released, the selection collapses back to the caret at 4.
    QTest::mouseRelease(edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, edit->height() / 2));
    EXPECT_EQ(edit->GetSelStart(), 4);
    EXPECT_EQ(edit->GetSelLength(), 0);
}

} // namespace
