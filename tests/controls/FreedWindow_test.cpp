#include "controls/KDBEditLiczba.h"
#include "controls/KDBLookupComboBox.h"
#include "controls/KDBLookupListBox.h"
#include "controls/KDBRadioGroup.h"
#include "controls/KEdits.h"
#include "platform/gui/Application.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "tests/controls/CallerHandlers.h"
#include "tests/support/LocaleSeparators.h"
#include "tests/support/ModalAnswerer.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <tuple>

// A control on a dialog of the program's, owned by a window that a main window owns in turn.
// A caller's handler of the control shows a box during a user's key, character, mouse press,
// move or release, or a tick of the list's scrolling; while the box is open a timer of the
// program frees the dialog or one of its owners by deleteLater. Nothing crashes, the windows go
// once the user's event is over, and the user's choice goes into the line the user was on or
// nowhere.

namespace {

enum class TFreed { TheForm, ItsOwner, TheMainWindow };

const char* Name(TFreed freed) {
    switch (freed) {
    case TFreed::TheForm:
        return "TheForm";
    case TFreed::ItsOwner:
        return "ItsOwner";
    case TFreed::TheMainWindow:
        return "TheMainWindow";
    }
    return "";
}

void PrintTo(TFreed freed, std::ostream* out) {
    *out << Name(freed);
}

// A mouse event at a point of the widget, as its window delivers it.
void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
           Qt::MouseButtons held) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Press(QWidget* widget, QPoint at) {
    Mouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}

void Move(QWidget* widget, QPoint at) {
    Mouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
}

void Release(QWidget* widget, QPoint at) {
    Mouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// A key to the focused widget, pressed and released.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, Qt::Key(key), modifiers);
}

class FreedWindowTest : public ::testing::Test {
public:
    void SetUp() override {
        goods.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
        goods.FieldDefs().Add(QStringLiteral("NAZWA"), ftString, 12);
        goods.Open();
        for (int id = 1; id <= 20; ++id)
            goods.AppendRecord({id, QStringLiteral("Towar %1").arg(id, 3, 10, QLatin1Char('0'))});
        goods.First();
        goodsSource.SetDataSet(&goods);

        for (TForm* window : {mainWindow.data(), owner.data(), form.data()})
            QObject::connect(window, &QObject::destroyed, [this] { ++destroyed; });
        form->SetClientWidth(300);
        form->SetClientHeight(260);
        label->setGeometry(10, 220, 100, 21);
        mainWindow->show();
        owner->show();
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    void TearDown() override { delete mainWindow; }

    // A caller's handler: the box, once the user's action is under way.
    void ShowBox() {
        if (!armed || boxShown)
            return;
        boxShown = true;
        Application->MessageBox(QStringLiteral("Zmiana danych"), QStringLiteral("Uwaga"), MB_OK);
        destroyedByTheBoxsEnd = destroyed;
    }

    // The goods' combo box or list box, bound to KOD of the order lines, on line 2 (KOD 7).
    template <class Control> Control* Lookup() {
        auto* control = new Control(nullptr, form);
        // Seven rows in the list box, one line in the combo box.
        SetBounds(control, 10, 10, 145, control->height());
        control->SetListSource(&goodsSource);
        control->SetKeyFieldName(QStringLiteral("ID"));
        control->SetListFieldName(QStringLiteral("NAZWA;ID"));
        control->SetDataSource(&data.LinesSource);
        control->SetDataFieldName(QStringLiteral("KOD"));
        control->OnKBeforeChange = [this](QObject*, const Variant&, const Variant&, bool&) {
            ShowBox();
        };
        control->show();
        control->setFocus();
        return control;
    }
    TKDBLookupComboBox* Combo() { return Lookup<TKDBLookupComboBox>(); }
    TKDBLookupListBox* List() { return Lookup<TKDBLookupListBox>(); }
    static TKPopupDataList* DroppedList(TKDBLookupComboBox* combo) {
        return combo->findChild<TKPopupDataList*>();
    }
    // The middle of a row of a list box, in its widget coordinates.
    static QPoint Row(TKDBLookupListBox* list, int row) {
        const int height = QFontMetrics(list->font()).height();
        return list->contentsRect().topLeft() + QPoint(20, row * height + height / 2);
    }

    // The radio group of KOD 5, 7 and 9, bound to the order lines, on line 2 (the middle one).
    TKDBRadioGroup* Group() {
        auto* group = new TKDBRadioGroup(nullptr, form);
        SetBounds(group, 10, 10, 200, 110);
        group->SetItems(
            {QStringLiteral("Pięć"), QStringLiteral("Siedem"), QStringLiteral("Dziewięć")});
        group->SetValues({QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("9")});
        group->SetDataSource(&data.LinesSource);
        group->SetDataField(QStringLiteral("KOD"));
        group->OnKBeforeChange = [this](QObject*, const Variant&, const Variant&, bool&) {
            ShowBox();
        };
        group->show();
        group->Buttons(1)->setFocus();
        return group;
    }

    // A numeric edit, or the data-aware one bound to KOD of the order lines, focused.
    template <class Edit> Edit* NumberEdit() {
        auto* edit = new Edit(nullptr, form);
        SetBounds(edit, 10, 10, 120, 21);
        edit->show();
        edit->setFocus();
        return edit;
    }
    TKDBEditLiczba* DBEdit() {
        auto* edit = NumberEdit<TKDBEditLiczba>();
        edit->SetDataSource(&data.LinesSource);
        edit->SetDataField(QStringLiteral("KOD"));
        return edit;
    }

    LocaleSeparators locale{u',', u' '};
    const TFixedTickCount ticks{100000};
    TOrderLines data;
    TMemoryDataSet goods;
    TDataSource goodsSource;
    QPointer<TForm> mainWindow = new TForm;
    QPointer<TForm> owner = new TForm(mainWindow);
    QPointer<TForm> form = new TForm(owner);
    QLabel* label = new QLabel(QStringLiteral("Towar"), form);
    int destroyed = 0;
    // The user's action is under way: the handler shows its box.
    bool armed = false;
    bool boxShown = false;
    int destroyedByTheBoxsEnd = -1;
};

struct TCase {
    const char* name;
    // Builds the control, makes the user's action and returns the KOD that line 2 then holds:
    // the user's choice, or 7 when the action chose nothing. Arms the handler where the action
    // is to open the box.
    std::function<QString(FreedWindowTest&)> run;
};

const TCase Cases[] = {
    {"ComboBoxDown",
     [](FreedWindowTest& c) {
         c.Combo();
         c.armed = true;
         Key(Qt::Key_Down);
         return QStringLiteral("8");
     }},
    {"ComboBoxTypedSearch",
     [](FreedWindowTest& c) {
         c.Combo();
         c.armed = true;
         Key(Qt::Key_T);
         return QStringLiteral("1");
     }},
    {"ComboBoxPressDropsTheList",
     [](FreedWindowTest& c) {
         TKDBLookupComboBox* combo = c.Combo();
         combo->OnDropDown = [&c](QObject*) { c.ShowBox(); };
         c.armed = true;
         Press(combo, QPoint(20, combo->height() / 2));
         return QStringLiteral("7");
     }},
    {"ComboBoxRelease",
     [](FreedWindowTest& c) {
         TKDBLookupComboBox* combo = c.Combo();
         combo->OnMouseUp = [&c](QObject*, TMouseButton, TShiftState, int, int) { c.ShowBox(); };
         const QPoint at(20, combo->height() / 2);
         Press(combo, at);
         c.armed = true;
         Release(combo, at);
         return QStringLiteral("7");
     }},
    {"ComboBoxEnterInTheDroppedList",
     [](FreedWindowTest& c) {
         TKDBLookupComboBox* combo = c.Combo();
         Key(Qt::Key_Down, Qt::AltModifier);
         EXPECT_TRUE(combo->ListVisible());
         Key(Qt::Key_Down);
         c.armed = true;
         Key(Qt::Key_Return);
         return QStringLiteral("8");
     }},
    {"ComboBoxPressElsewhereWhileDropped",
     [](FreedWindowTest& c) {
         TKDBLookupComboBox* combo = c.Combo();
         combo->OnCloseUp = [&c](QObject*) { c.ShowBox(); };
         Key(Qt::Key_Down, Qt::AltModifier);
         EXPECT_TRUE(combo->ListVisible());
         c.armed = true;
         // On a label, which takes no focus: the list closes for the press itself.
         Press(c.label, QPoint(5, 5));
         Release(c.label, QPoint(5, 5));
         return QStringLiteral("7");
     }},
    {"DroppedListClickOnARow",
     [](FreedWindowTest& c) {
         TKDBLookupComboBox* combo = c.Combo();
         TKPopupDataList* list = c.DroppedList(combo);
         Key(Qt::Key_Down, Qt::AltModifier);
         EXPECT_TRUE(combo->ListVisible());
         const QPoint row = c.Row(list, list->KeyRow() > 0 ? 0 : 1);
         Press(list, row);
         // The row the list marks as the user's.
         const QString chosen = list->KeyValue().toString();
         EXPECT_NE(chosen, QStringLiteral("7"));
         c.armed = true;
         Release(list, row);
         return chosen;
     }},
    {"DroppedListReleaseOutside",
     [](FreedWindowTest& c) {
         TKDBLookupComboBox* combo = c.Combo();
         combo->OnCloseUp = [&c](QObject*) { c.ShowBox(); };
         TKPopupDataList* list = c.DroppedList(combo);
         Key(Qt::Key_Down, Qt::AltModifier);
         EXPECT_TRUE(combo->ListVisible());
         Press(list, c.Row(list, 0));
         c.armed = true;
         Release(list, QPoint(list->width() + 20, -20));
         return QStringLiteral("7");
     }},
    {"ListBoxDown",
     [](FreedWindowTest& c) {
         c.List();
         c.armed = true;
         Key(Qt::Key_Down);
         return QStringLiteral("8");
     }},
    {"ListBoxTypedSearch",
     [](FreedWindowTest& c) {
         c.List();
         c.armed = true;
         Key(Qt::Key_T);
         return QStringLiteral("1");
     }},
    {"ListBoxPress",
     [](FreedWindowTest& c) {
         TKDBLookupListBox* list = c.List();
         // The rows hold goods 1 to 7.
         EXPECT_EQ(list->KeyRow(), 6);
         c.armed = true;
         Press(list, c.Row(list, 0));
         return QStringLiteral("1");
     }},
    {"ListBoxDrag",
     [](FreedWindowTest& c) {
         TKDBLookupListBox* list = c.List();
         EXPECT_EQ(list->KeyRow(), 6);
         Press(list, c.Row(list, 6));
         c.armed = true;
         Move(list, c.Row(list, 3));
         return QStringLiteral("4");
     }},
    {"ListBoxRelease",
     [](FreedWindowTest& c) {
         TKDBLookupListBox* list = c.List();
         EXPECT_EQ(list->KeyRow(), 6);
         Press(list, c.Row(list, 6));
         c.armed = true;
         Release(list, c.Row(list, 2));
         return QStringLiteral("3");
     }},
    {"ListBoxAutoScrollTick",
     [](FreedWindowTest& c) {
         TKDBLookupListBox* list = c.List();
         EXPECT_EQ(list->KeyRow(), 6);
         Press(list, c.Row(list, 6));
         // Below the box: the move scrolls to good 8, the ticks on from there.
         Move(list, QPoint(20, list->height() + 20));
         EXPECT_EQ(c.data.Kod(), QStringLiteral("8"));
         c.armed = true;
         EXPECT_TRUE(QTest::qWaitFor([&c] { return c.boxShown; }, 2000));
         return QStringLiteral("9");
     }},
    {"RadioGroupArrowKey",
     [](FreedWindowTest& c) {
         c.Group();
         c.armed = true;
         Key(Qt::Key_Down);
         return QStringLiteral("9");
     }},
    {"RadioGroupCharacter",
     [](FreedWindowTest& c) {
         TKDBRadioGroup* group = c.Group();
         group->OnKeyPress = [&c](QObject*, QChar&) { c.ShowBox(); };
         c.armed = true;
         Key(Qt::Key_X);
         return QStringLiteral("7");
     }},
    {"RadioGroupClick",
     [](FreedWindowTest& c) {
         QRadioButton* button = c.Group()->Buttons(2);
         const QPoint at(5, button->height() / 2);
         Press(button, at);
         c.armed = true;
         Release(button, at);
         return QStringLiteral("9");
     }},
    {"NumberEditKey",
     [](FreedWindowTest& c) {
         TKEditLiczba* edit = c.NumberEdit<TKEditLiczba>();
         edit->KBeforeChange = [&c](QObject*) { c.ShowBox(); };
         c.armed = true;
         Key(Qt::Key_5);
         return QStringLiteral("7");
     }},
    {"NumberEditCharacter",
     [](FreedWindowTest& c) {
         TKEditLiczba* edit = c.NumberEdit<TKEditLiczba>();
         edit->KAfterChange = [&c](QObject*) { c.ShowBox(); };
         c.armed = true;
         Key(Qt::Key_5);
         return QStringLiteral("7");
     }},
    {"NumberEditRelease",
     [](FreedWindowTest& c) {
         TKEditLiczba* edit = c.NumberEdit<TKEditLiczba>();
         edit->OnMouseUp = [&c](QObject*, TMouseButton, TShiftState, int, int) { c.ShowBox(); };
         Press(edit, QPoint(5, 5));
         c.armed = true;
         Release(edit, QPoint(5, 5));
         return QStringLiteral("7");
     }},
    {"DataAwareNumberEditKey",
     [](FreedWindowTest& c) {
         TKDBEditLiczba* edit = c.DBEdit();
         edit->KBeforeChange = [&c](QObject*) { c.ShowBox(); };
         c.armed = true;
         Key(Qt::Key_5);
         return QStringLiteral("7");
     }},
    {"DataAwareNumberEditCharacter",
     [](FreedWindowTest& c) {
         TKDBEditLiczba* edit = c.DBEdit();
         edit->KAfterChange = [&c](QObject*) { c.ShowBox(); };
         c.armed = true;
         Key(Qt::Key_5);
         return QStringLiteral("7");
     }},
    {"DataAwareNumberEditRelease",
     [](FreedWindowTest& c) {
         TKDBEditLiczba* edit = c.DBEdit();
         edit->OnMouseUp = [&c](QObject*, TMouseButton, TShiftState, int, int) { c.ShowBox(); };
         Press(edit, QPoint(5, 5));
         c.armed = true;
         Release(edit, QPoint(5, 5));
         return QStringLiteral("7");
     }},
};

class FreedWindowTable : public FreedWindowTest,
                         public ::testing::WithParamInterface<std::tuple<int, TFreed>> {};

TEST_P(FreedWindowTable, GoesOnceTheUsersEventIsOverAndTheChoiceStaysOnItsLine) {
    const TCase& c = Cases[std::get<0>(GetParam())];
    const TFreed freed = std::get<1>(GetParam());
    const QPointer<TForm> freedWindow = freed == TFreed::TheForm    ? form
                                        : freed == TFreed::ItsOwner ? owner
                                                                    : mainWindow;
    ModalAnswerer answerer;
    answerer.Then([&](QWidget* box) {
        freedWindow->deleteLater();
        QTimer::singleShot(20, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
    });
    const QString kod = c.run(*this);
    ASSERT_TRUE(boxShown);
    // Nothing went while the box was open, nor before the event was over.
    EXPECT_EQ(destroyedByTheBoxsEnd, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return freedWindow.isNull(); }, 2000));
    const int windowsFreed = freed == TFreed::TheForm ? 1 : freed == TFreed::ItsOwner ? 2 : 3;
    EXPECT_EQ(destroyed, windowsFreed);
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(owner.isNull(), windowsFreed >= 2);
    EXPECT_EQ(mainWindow.isNull(), windowsFreed >= 3);
    ASSERT_EQ(answerer.SeenWindows().size(), 1u);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(data.Stored(), QStringLiteral("1:5 2:%1 3:9 | 1:50").arg(kod));
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, TFreed>>& info) {
    return std::string(Cases[std::get<0>(info.param)].name) + "_" + Name(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(, FreedWindowTable,
                         ::testing::Combine(::testing::Range(0, int(std::size(Cases))),
                                            ::testing::Values(TFreed::TheForm, TFreed::ItsOwner,
                                                              TFreed::TheMainWindow)),
                         CaseName);

// A press on another window of the program closes the dropped list; OnCloseUp shows a box while a
// timer frees that other window, or the form of the combo box. It goes once the press is over.
class PressOnAnotherWindow : public FreedWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PressOnAnotherWindow, FreesNothingUnderTheBoxOfTheListsCloseUp) {
    const bool otherFreed = GetParam();
    QPointer<TForm> other = new TForm;
    QObject::connect(other, &QObject::destroyed, [this] { ++destroyed; });
    auto* elsewhere = new QLabel(QStringLiteral("Inne"), other);
    other->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    TKDBLookupComboBox* combo = Combo();
    combo->OnCloseUp = [this](QObject*) { ShowBox(); };
    Key(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->ListVisible());

    const QPointer<TForm> freedWindow = otherFreed ? other : form;
    ModalAnswerer answerer;
    answerer.Then([&](QWidget* box) {
        freedWindow->deleteLater();
        QTimer::singleShot(20, box, [box] { QTest::keyClick(box, Qt::Key_Return); });
    });
    armed = true;
    Press(elsewhere, QPoint(5, 5));
    ASSERT_TRUE(boxShown);
    EXPECT_EQ(destroyedByTheBoxsEnd, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return freedWindow.isNull(); }, 2000));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(other.isNull(), otherFreed);
    EXPECT_EQ(form.isNull(), !otherFreed);
    EXPECT_EQ(data.Stored(), QStringLiteral("1:5 2:7 3:9 | 1:50"));
    delete other;
}

INSTANTIATE_TEST_SUITE_P(, PressOnAnotherWindow, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "TheOtherWindowFreed"
                                                           : "TheFormFreed");
                         });

} // namespace
