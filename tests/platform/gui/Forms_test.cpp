/*
 * Tests how TForm turns key presses into button clicks, ends exec with modal results, sets its
 * window flags and sizes, places itself when shown, and outlives a free that arrives while a
 * message box is open. Most key tests share the FormKeys fixture, which shows a form with a
 * focused edit, a default OK button and two other buttons, and counts each button's clicks with
 * signal spies. Keys go through Press so that they reach whatever holds the focus. Modal tests
 * hand the answering to ModalAnswerer's Then callback, which receives a window that comes up while
 * the test waits. Tests that check focus or frame geometry first wait for the window to become
 * active or exposed.
 */
#include "platform/gui/Forms.h"

#include "platform/gui/Application.h"
#include "platform/gui/Controls.h"
#include "platform/gui/CustomControl.h"
#include "platform/gui/RadioGroup.h"
#include "tests/support/ModalAnswerer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Keys go where a user's keys go: to the focused widget of the active window.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The cast selects the QWidget overload over the QWindow one. With a null widget, QTest sends
    // to the keyboard grabber, an active popup or the focus widget, so every caller must have
    // placed the focus first.
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
}

// A shown form with an edit that has the focus, a default button, another button and a cancel
// button.
class FormKeys : public ::testing::Test {
protected:
    void SetUp() override {
        form.SetClientWidth(300);
        form.SetClientHeight(100);
        SetBounds(edit, 10, 10, 100, 21);
        SetBounds(ok, 10, 50, 75, 25);
        SetBounds(other, 100, 50, 75, 25);
        SetBounds(cancel, 190, 50, 75, 25);
        form.SetDefaultButton(ok);
        form.show();
        // Focus only lands in an active window, so the fixture waits for activation before it puts
        // the focus in the edit. A failed assert here stops the test before any key is sent.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        edit->setFocus();
        ASSERT_TRUE(edit->hasFocus());
    }

    // Members initialise in declaration order. The form therefore exists before the buttons it
    // parents and owns, and the buttons exist before the spies connect to them. Destruction runs
    // in reverse, so the spies go before the form deletes its children.
    TForm form;
    QLineEdit* edit = new QLineEdit(&form);
    QPushButton* ok = new QPushButton(QStringLiteral("OK"), &form);
    QPushButton* other = new QPushButton(QStringLiteral("Inny"), &form);
    QPushButton* cancel = new QPushButton(QStringLiteral("Anuluj"), &form);
    QSignalSpy okClicks{ok, &QPushButton::clicked};
    QSignalSpy otherClicks{other, &QPushButton::clicked};
    QSignalSpy cancelClicks{cancel, &QPushButton::clicked};
};

TEST_F(FormKeys, EnterClicksTheDefaultButtonOnlyWhenItIsVisibleAndEnabled) {
    struct Case {
        const char* name;
        bool visible;
        bool enabled;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        int clicks;
    } const cases[] = {
        {"enter", true, true, Qt::NoModifier, Qt::Key_Return, 1},
        {"keypad enter", true, true, Qt::KeypadModifier, Qt::Key_Enter, 1},
        {"hidden", false, true, Qt::NoModifier, Qt::Key_Return, 0},
        {"disabled", true, false, Qt::NoModifier, Qt::Key_Return, 0},
        {"shift enter", true, true, Qt::ShiftModifier, Qt::Key_Return, 0},
    };
    // Only okClicks is cleared each round, so the other and cancel counts add up over all five
    // cases and must still be zero at the end. For example, "shift enter" keeps the button visible
    // and enabled yet expects 0 clicks.
    for (const Case& c : cases) {
        ok->setVisible(c.visible);
        ok->setEnabled(c.enabled);
        // Each case starts with the focus back in the edit, so the key never lands on a button.
        edit->setFocus();
        okClicks.clear();
        Press(c.key, c.modifiers);
        EXPECT_EQ(okClicks.count(), c.clicks) << c.name;
        EXPECT_EQ(otherClicks.count() + cancelClicks.count(), 0) << c.name;
        // Enter never closes the form, whether or not it clicks something.
        EXPECT_TRUE(form.isVisible()) << c.name;
    }
}

TEST_F(FormKeys, EnterClicksTheFocusedButtonInsteadOfTheDefaultOne) {
    other->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(otherClicks.count(), 1);
    EXPECT_EQ(okClicks.count(), 0);

    // Back in the edit, the default button is the one again; with none, Enter clicks nothing.
    edit->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 1);
    // From here on the form has no default button. The only clicks counted so far are one from the
    // other button and one from OK.
    form.SetDefaultButton(nullptr);
    EXPECT_FALSE(ok->isDefault());
    // The round trip through the other button checks that holding the focus does not leave that
    // button as the default. The total must stay at 1 + 1 = 2.
    other->setFocus();
    edit->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(okClicks.count() + otherClicks.count(), 2);
}

TEST_F(FormKeys, EnterWithShiftCtrlOrAltClicksNoFocusedButton) {
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        int clicks;
    } const cases[] = {
        {"enter", Qt::NoModifier, Qt::Key_Return, 1},
        {"keypad enter", Qt::KeypadModifier, Qt::Key_Enter, 1},
        {"shift enter", Qt::ShiftModifier, Qt::Key_Return, 0},
        {"ctrl enter", Qt::ControlModifier, Qt::Key_Return, 0},
        {"alt enter", Qt::AltModifier, Qt::Key_Return, 0},
        {"shift keypad enter", Qt::ShiftModifier | Qt::KeypadModifier, Qt::Key_Enter, 0},
    };
    // The default button, another one, and one added after the form was shown (Qt makes a
    // dialog's buttons take Enter themselves).
    auto* late = new QPushButton(QStringLiteral("Później"), &form);
    // The button is made and shown after the form was shown.
    SetBounds(late, 10, 80, 75, 15);
    late->show();
    QSignalSpy lateClicks(late, &QPushButton::clicked);
    // Three buttons times six cases gives eighteen presses. Only the focused button may click, and
    // it clicks only on plain or keypad Enter.
    for (QPushButton* button : {ok, other, late}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(button->text().toStdString() + " " + c.name);
            button->setFocus();
            ASSERT_TRUE(button->hasFocus());
            okClicks.clear();
            otherClicks.clear();
            lateClicks.clear();
            Press(c.key, c.modifiers);
            EXPECT_EQ(okClicks.count(), button == ok ? c.clicks : 0);
            EXPECT_EQ(otherClicks.count(), button == other ? c.clicks : 0);
            EXPECT_EQ(lateClicks.count(), button == late ? c.clicks : 0);
            // A key that clicks nothing must also leave the focus where it was.
            EXPECT_TRUE(button->hasFocus());
        }
    }
}

TEST_F(FormKeys, EscClicksTheCancelButtonAndWithoutOneLeavesTheWindowOpen) {
    QSignalSpy finished(&form, &QDialog::finished);
    // No cancel button has been set yet, so Escape must neither click nor finish the dialog.
    Press(Qt::Key_Escape);
    EXPECT_EQ(cancelClicks.count(), 0);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(form.isVisible());

    // Escape takes effect as soon as a cancel button is set, with no reshow or refocus needed.
    form.SetCancelButton(cancel);
    Press(Qt::Key_Escape);
    EXPECT_EQ(cancelClicks.count(), 1);
    EXPECT_EQ(okClicks.count(), 0);
}

TEST(Form, ModalResultOfAButtonEndsExecWithIt) {
    TForm form;
    auto* cancel = new QPushButton(QStringLiteral("Zamknij"), &form);
    form.SetCancelButton(cancel);
    // Escape clicks the cancel button, and the button's modal result, mrCancel, becomes what exec
    // returns.
    form.SetModalResult(cancel, mrCancel);
    ModalAnswerer answerer;
    answerer.Then([](QWidget*) { Press(Qt::Key_Escape); });
    EXPECT_EQ(form.exec(), mrCancel);
    ASSERT_EQ(answerer.SeenWindows().size(), 1u);
    EXPECT_TRUE(answerer.SeenWindows()[0].answered);
}

TEST(Form, IsAPlainWindowUnlessAToolWindowOrKeptOnTop) {
    TForm form;
    EXPECT_EQ(form.windowType(), Qt::Window);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    // A new form defaults to an 8-point font.
    EXPECT_EQ(form.font().pointSize(), 8);
    // The tool border and stay-on-top are set together, and both must show up in the window flags.
    form.SetBorderStyle(bsSizeToolWin);
    form.SetStayOnTop(true);
    EXPECT_EQ(form.windowType(), Qt::Tool);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(Form, WithoutABorderHasNoFrameOrTitle) {
    TForm form;
    form.SetBorderStyle(bsNone);
    form.SetClientWidth(120);
    form.SetClientHeight(21);
    form.move(40, 30);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    // With no frame, the frame geometry is exactly the position plus the client size: 40, 30, 120
    // by 21.
    EXPECT_EQ(form.frameGeometry(), QRect(40, 30, 120, 21));
    EXPECT_EQ(form.Width(), 120);
}

TEST(Form, ModalResultSetByCodeEndsExecWithIt) {
    TForm form;
    ModalAnswerer answerer;
    answerer.Then([&form](QWidget*) {
        // Setting mrNone leaves exec running, so only the mrOk that follows ends it. ModalResult
        // then reads that value back after exec returns.
        form.SetModalResult(mrNone); // no result: stays open
        form.SetModalResult(mrOk);
    });
    EXPECT_EQ(form.exec(), mrOk);
    EXPECT_EQ(form.ModalResult(), mrOk);
}

// DialogKey is called directly with built events. It returns true only when it clicked a button
// for the key: Enter clicks OK and Escape clicks cancel, once each. Shift+Enter and a digit are
// refused.
TEST_F(FormKeys, DialogKeyTakesOnlyTheKeysOfItsButtons) {
    form.SetCancelButton(cancel);
    const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return QKeyEvent(QEvent::KeyPress, k, m);
    };
    const QKeyEvent enter = key(Qt::Key_Return);
    const QKeyEvent shiftEnter = key(Qt::Key_Return, Qt::ShiftModifier);
    const QKeyEvent esc = key(Qt::Key_Escape);
    const QKeyEvent digit = key(Qt::Key_5);
    EXPECT_TRUE(form.DialogKey(&enter));
    EXPECT_FALSE(form.DialogKey(&shiftEnter));
    EXPECT_TRUE(form.DialogKey(&esc));
    EXPECT_FALSE(form.DialogKey(&digit));
    EXPECT_EQ(okClicks.count(), 1);
    EXPECT_EQ(cancelClicks.count(), 1);
    ok->setEnabled(false);
    cancel->setVisible(false);
    // With OK disabled and cancel hidden, neither key is taken any more.
    EXPECT_FALSE(form.DialogKey(&enter));
    EXPECT_FALSE(form.DialogKey(&esc));
}

// An edit that takes Enter itself, or a group that answers for the edit it holds.
class EnterTaker : public QWidget, public TDialogCodeQuery {
public:
    using QWidget::QWidget;
    // Any shift state is accepted for Enter.
    bool WantsKey(Word Key, TShiftState) const override { return Key == VK_RETURN; }
};

// The focused edit is a plain QLineEdit, and its EnterTaker group answers for it. Enter therefore
// reaches the edit's returnPressed and not the default button.
TEST_F(FormKeys, AFocusedControlThatWantsEnterGetsItBeforeTheDefaultButton) {
    form.SetCancelButton(cancel);
    auto* group = new EnterTaker(&form);
    auto* inGroup = new QLineEdit(group);
    SetBounds(group, 120, 10, 150, 30);
    group->show();
    QSignalSpy returns(inGroup, &QLineEdit::returnPressed);
    inGroup->setFocus();
    ASSERT_TRUE(inGroup->hasFocus());
    Press(Qt::Key_Return);
    EXPECT_EQ(returns.count(), 1);
    EXPECT_EQ(okClicks.count(), 0);
    // The group wants only Enter, so Escape falls through to the form's cancel button.
    Press(Qt::Key_Escape); // wanted by nobody: the form's
    EXPECT_EQ(cancelClicks.count(), 1);
    // Once the focus is in an edit with no such group around it, Enter clicks OK again.
    edit->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(okClicks.count(), 1);
}

TEST(Form, SelectNextWalksTheTabOrderOfTheWindow) {
    TForm form;
    auto* first = new QLineEdit(&form);
    auto* disabled = new QLineEdit(&form);
    auto* second = new QLineEdit(&form);
    auto* label = new QLabel(QStringLiteral("etykieta"), &form);
    auto* hidden = new QLineEdit(&form);
    auto* third = new QLineEdit(&form);
    disabled->setEnabled(false);
    hidden->setVisible(false);
    (void)label;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    first->setFocus();
    const struct {
        bool forward;
        QWidget* focused;
    } steps[] = {{true, second}, {true, third}, {true, first}, {false, third}, {false, second}};
    for (const auto& step : steps) {
        SelectNext(&form, step.forward);
        EXPECT_EQ(QApplication::focusWidget(), step.focused);
    }
    // For a child, GetParentForm returns its form. For the form itself it returns null.
    EXPECT_EQ(GetParentForm(second), &form);
    EXPECT_EQ(GetParentForm(&form), nullptr);
}

TEST(Form, SizesApplyAtOnceWithinTheMinimum) {
    TForm form;
    auto* client = new QWidget(&form);
    SetAlign(client, alClient);
    form.SetWidth(341);
    form.SetHeight(300);
    form.SetMinHeight(180);
    form.SetMinWidth(300);
    // The minimums are 300 by 180. SetHeight(100) is raised to 180 and SetWidth(200) to 300. The
    // alClient child follows at once to 0, 0, 300 by 180, without the form ever being shown.
    form.SetHeight(100);
    form.SetWidth(200);
    EXPECT_EQ(form.Height(), 180);
    EXPECT_EQ(form.Width(), 300);
    EXPECT_EQ(client->geometry(), QRect(0, 0, 300, 180));
    form.SetMinHeight(300);
    EXPECT_EQ(form.MinHeight(), 300);
    EXPECT_EQ(form.Height(), 180); // a minimum alone does not resize the window
    // A client height of 200 is lifted to the new 300 minimum, and the client child fills that
    // height.
    form.SetClientHeight(200);
    EXPECT_EQ(form.Height(), 300);
    EXPECT_EQ(client->height(), 300);

    // Shown, with its frame: the user cannot make it smaller than the minimum.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Once the window is shown, a resize below the minimum is held at 300 by 300.
    form.resize(10, 10);
    EXPECT_EQ(form.Width(), 300);
    EXPECT_EQ(form.Height(), 300);
}

TEST(Form, AWindowDesignedAtItsMinimumOpensAtItsDesignSize) {
    // The main window's design: client area 584 by 642, minimum 600 by 680 with the frame.
    TForm form;
    form.SetClientWidth(584);
    form.SetClientHeight(642);
    // The minimums include the frame, so opening at 584 by 642 client already meets them. The
    // client must not be enlarged to 600 by 680.
    form.SetMinWidth(600);
    form.SetMinHeight(680);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.ClientWidth(), 584);
    EXPECT_EQ(form.ClientHeight(), 642);
    // The design size is the smallest allowed size, so shrinking leaves the client size unchanged.
    form.resize(100, 100);
    EXPECT_EQ(form.ClientWidth(), 584);
    EXPECT_EQ(form.ClientHeight(), 642);
}

TEST(Form, CentresOnTheMainFormOrElseOnTheScreen) {
    TForm mainForm;
    mainForm.move(100, 60);
    mainForm.SetClientWidth(400);
    mainForm.SetClientHeight(300);
    mainForm.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainForm));

    TForm form;
    form.SetClientWidth(200);
    form.SetClientHeight(100);
    form.SetPosition(poMainFormCenter);
    auto centredIn = [&form](const QRect& around) {
        // Top-left corner that centres the form in a rectangle. For example, a 400-wide area at x
        // 100 and a 200-wide form give 100 + (400 − 200) / 2 = 200.
        return QPoint(around.x() + (around.width() - form.Width()) / 2,
                      around.y() + (around.height() - form.Height()) / 2);
    };
    const QPoint onMainForm = centredIn(mainForm.frameGeometry());
    // MainForm is set only around show, which shows that the position is chosen when the form is
    // shown.
    Application->MainForm = &mainForm;
    form.show();
    Application->MainForm = nullptr;
    EXPECT_EQ(form.pos(), onMainForm);
    // The form is hidden so the next show places it again, this time with no main form.
    form.hide();

    const QPoint onScreen = centredIn(form.screen()->geometry());
    form.show();
    EXPECT_EQ(form.pos(), onScreen);
}

// A control of the class library's that paints nothing.
class TBlank : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
};

// A dialog of the program's, owned by a window that a main window owns in turn, with a control
// whose focus handler shows a box. While the box is open a timer of the program frees the dialog
// or one of its owners by deleteLater: nothing crashes, and the windows go once the focus change
// is over.
TEST(Form, AWindowFreedWhileAFocusHandlerShowsABoxGoesAfterTheFocusChange) {
    struct Freed {
        const char* name;
        // Each window owns the next, so freeing one also frees those it owns. Freeing the owner
        // destroys the owner and the dialog, which makes 2.
        int windows; // 1 the dialog, 2 its owner with it, 3 the main window with both
    };
    struct Control {
        const char* name;
        // Makes the control on the dialog; `box` shows the box on entering (else on leaving).
        std::function<QWidget*(QWidget* dialog, bool onEnter)> make;
    };
    // The box is modal, so the handler's focus change does not finish until the box is answered.
    const auto box = [] { Application->MessageBox("Sprawdź dane.", "Uwaga", MB_OK); };
    const Control controls[] = {
        {"custom control",
         [&](QWidget* dialog, bool onEnter) {
             auto* control = new TBlank(nullptr, dialog);
             control->SetTabStop(true);
             (onEnter ? control->OnEnter : control->OnExit) = [&](QObject*) { box(); };
             return control;
         }},
        {"radio group",
         [&](QWidget* dialog, bool onEnter) {
             auto* group = new TCustomRadioGroup(nullptr, dialog);
             group->SetItems({"Tak", "Nie"});
             group->SetItemIndex(0);
             (onEnter ? group->OnEnter : group->OnExit) = [&](QObject*) { box(); };
             return group;
         }},
    };
    // Two controls times two handlers times three freed windows gives twelve runs, each with fresh
    // windows.
    for (const Control& control : controls) {
        for (const bool onEnter : {false, true}) {
            for (const Freed freed :
                 {Freed{"the dialog", 1}, Freed{"its owner", 2}, Freed{"the main window", 3}}) {
                SCOPED_TRACE(std::string(control.name) +
                             (onEnter ? ", on entering" : ", on leaving") + ", freed " +
                             freed.name);
                // QPointer becomes null when its window is destroyed, which lets the test see
                // which windows went.
                QPointer<TForm> mainWindow = new TForm;
                QPointer<TForm> owner = new TForm(mainWindow);
                QPointer<TForm> dialog = new TForm(owner);
                int windowsDestroyed = 0;
                for (TForm* window : {mainWindow.data(), owner.data(), dialog.data()})
                    QObject::connect(window, &QObject::destroyed, [&] { ++windowsDestroyed; });
                auto* before = new QLineEdit(dialog);
                QWidget* watched = control.make(dialog, onEnter);
                auto* after = new QLineEdit(dialog);
                before->setGeometry(10, 10, 100, 21);
                watched->setGeometry(10, 40, 100, 60);
                after->setGeometry(10, 110, 100, 21);
                mainWindow->show();
                owner->show();
                dialog->show();
                dialog->activateWindow();
                // The widgets' active window, which a window manager may give the others first.
                ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->isActiveWindow(); }));
                (onEnter ? before : static_cast<QWidget*>(watched))->setFocus();
                ASSERT_EQ(dialog->focusWidget() == before, onEnter);

                ModalAnswerer answerer;
                answerer.Then([&](QWidget* w) {
                    (freed.windows == 1   ? dialog
                     : freed.windows == 2 ? owner
                                          : mainWindow)
                        ->deleteLater();
                    // The deletion is requested first, while the box's loop runs. The box is
                    // answered 20 ms later, and the timer is parented to the box, so it goes if
                    // the box goes first.
                    QTimer::singleShot(20, w, [w] { QTest::keyClick(w, Qt::Key_Return); });
                });
                // Tab starts the focus change whose handler opens the box that the answerer sees.
                Press(Qt::Key_Tab);
                // Waits up to 2000 ms for the deferred deletions to run after the focus change.
                EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000));
                ASSERT_EQ(answerer.SeenWindows().size(), 1u);
                EXPECT_EQ(windowsDestroyed, freed.windows);
                EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
                // Deleting a null QPointer does nothing. Otherwise this frees the windows that
                // survived the run.
                delete mainWindow;
            }
        }
    }
}

// The deletion of a window that a hold took goes once the hold is over, also when events of the
// window's own are waiting beside it (Qt drops a second deleteLater of such a window); a hold
// still alive then takes it in turn.
TEST(DeletionHold, AWindowGoesOnceTheLastHoldOnItIsOverWhateverWaitsForIt) {
    QPointer<TForm> window = new TForm;
    QPointer<QLineEdit> edit = new QLineEdit(window);
    // Carries out the deletions asked for here, as the message loop does once an event is over.
    const auto deliver = [] {
        // With a null receiver this delivers pending DeferredDelete events for every object of the
        // thread, not for one window only.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    {
        // Both holds are taken through the edit's top-level window, which is the form.
        const TDeletionHold outer(edit->window());
        {
            const TDeletionHold inner(edit->window());
            window->deleteLater();
            // A user event now waits for the window alongside its deletion.
            QCoreApplication::postEvent(window, new QEvent(QEvent::User));
            // The inner hold is still alive, so delivering here must not destroy the window.
            deliver();
            EXPECT_FALSE(window.isNull());
        }
        // The inner hold is over, but the outer one still holds the window.
        deliver();
        EXPECT_FALSE(window.isNull());
    }
    // Ending the last hold does not delete the window by itself. The deletion runs only at the
    // next delivery, and the child edit goes with its window.
    EXPECT_FALSE(window.isNull());
    deliver();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(edit.isNull());
}

} // namespace
