/*
 * Tests the data-aware lookup control TKDBLookupControl against in-memory datasets on a shown
 * form. The fixture builds three datasets: klienci, dostawcy and zamowienia, where zamowienia
 * carries two lookup fields that point into the other two. TTestLookup exposes the base's
 * protected state and logs its paints and clicks into one list. Each test wires a control to a
 * list source and key field, or to a data source and field, or to both. It then drives the control
 * through ChooseKeyValue, SearchByTypedChar, key presses or dataset changes, and checks the key,
 * the bound field and the ordered log. Search tests pin the tick count with TFixedTickCount, so
 * the two-second search window gives exact results.
 */
#include "controls/KDBEditLiczba.h"
#include "controls/KDBLookupControl.h"

#include "platform/data/DataSource.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/DatabaseErrorOf.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Turns a Variant into text for the change logs. A null becomes the word Null, so an entry such as
// 'before Null>2' shows the null itself rather than an empty string.
QString Text(const Variant& value) {
    return VarIsNull(value) ? QStringLiteral("Null") : value.toString();
}

// The smallest lookup control: it shows the display text of its key and logs its repaints and
// clicks; the test reaches the base's state and operations through it.
class TTestLookup : public TKDBLookupControl {
public:
    // Every expected error text starts with the name Lookup1, for example "Lookup1: Field 'BRAK'
    // not found". The click handler writes into the same log as Paint, so the log keeps the order
    // of repaint and click after a choice.
    explicit TTestLookup(QWidget* parent = nullptr) : TKDBLookupControl(nullptr, parent) {
        SetName(QStringLiteral("Lookup1"));
        OnClick = [this](QObject*) { log << QStringLiteral("click"); };
    }

    using TKDBLookupControl::BorderHeight;
    using TKDBLookupControl::ChooseKeyValue;
    using TKDBLookupControl::IsValueEditable;
    using TKDBLookupControl::LineHeight;
    using TKDBLookupControl::MoveListToKey;
    using TKDBLookupControl::SearchByTypedChar;

    // These accessors read the base's fields directly, so a test sees what the control holds
    // rather than what its public getters report. In lookup mode, for example, GetListSource is
    // null while ListDataSet still returns the lookup field's dataset.
    TField* BoundField() const { return FBoundField; }
    TField* MasterField() const { return FMasterField; }
    TField* ListKeyField() const { return FListKeyField; }
    TField* DisplayField() const { return FDisplayField; }
    // Gives the names of the fields the list shows, in the order the control keeps them, so that a
    // test can compare them with a QStringList.
    QStringList ListFieldNames() const {
        QStringList names;
        for (const TField* field : FListFields)
            names << field->FieldName();
        return names;
    }
    bool ListActive() const { return FListActive; }
    bool LookupMode() const { return FLookupMode; }
    const QString& SearchText() const { return FSearchText; }
    // Goes through the list source link, so it is null whenever the list source is unset or freed,
    // or the control has left lookup mode.
    TDataSet* ListDataSet() const { return FListSourceLink->DataSet(); }
    // Hands tests the data link itself, so that they can mark the data source fixed the way a grid
    // of data controls would.
    TKDataSourceLink& DataLink() const { return *FDataSourceLink; }

    // The ordered record of 'paint', 'click' and the before/after entries that LogChanges adds.
    // Tests clear it once setup is done, so only the action under test is compared.
    QStringList log;

protected:
    // Keeps the base's window parameters and adds WS_EX_CLIENTEDGE, the extended window style for
    // a sunken edge.
    void CreateParams(TCreateParams& Params) override {
        TKDBLookupControl::CreateParams(Params);
        Params.ExStyle |= WS_EX_CLIENTEDGE;
    }
    // Logs 'paint' before it draws anything, so a test can tell whether a choice repainted before
    // its click. For the current key it asks the list dataset to Lookup the display field's text
    // through the key field.
    void Paint(QPainter& Canvas) override {
        log << QStringLiteral("paint");
        Canvas.fillRect(QRect(0, 0, ClientWidth(), ClientHeight()), Qt::white);
        // Draws text only when the list is active and the key is not null. Otherwise the control
        // stays a blank white box.
        if (FListActive && !VarIsNull(FKeyValue))
            Canvas.drawText(QRect(2, 0, ClientWidth() - 4, ClientHeight()), Qt::AlignVCenter,
                            ListDataSet()
                                ->Lookup(FKeyFieldName, FKeyValue, FDisplayField->FieldName())
                                .toString());
    }
};

// Customers (the list), suppliers, and orders bound to both through lookup fields, on a shown
// form with the control under test.
class LookupControlTest : public ::testing::Test {
protected:
    // The five names of klienci begin with A, A, B, Ł and Ż. This gives the typed-character
    // searches distinct prefixes, including Polish letters and a case-insensitive second letter.
    // SKROT is three characters wide for the test that types past the end of a field, and WIEK is
    // an integer for the test where no search is made.
    void SetUp() override {
        klienci.SetName("Klienci");
        klienci.FieldDefs().Add("ID", ftInteger);
        klienci.FieldDefs().Add("NAZWA", ftString, 40);
        klienci.FieldDefs().Add("SKROT", ftString, 3);
        klienci.FieldDefs().Add("WIEK", ftInteger);
        klienci.Open();
        klienci.AppendRecord({1, QString("Adam"), QString("ADA"), 30});
        klienci.AppendRecord({2, QString("Agnieszka"), QString("AGN"), 25});
        klienci.AppendRecord({3, QString("Bogdan"), QString("BOG"), 40});
        klienci.AppendRecord({4, QString("Łukasz"), QString("LUK"), 35});
        klienci.AppendRecord({5, QString("Żaneta"), QString("ZAN"), 28});
        klienci.First();
        klienciSource.SetDataSet(&klienci);

        // dostawcy is given no name. It serves only as the second lookup target, with keys 10 and
        // 20, so a move between lookup fields shows a different list.
        dostawcy.FieldDefs().Add("ID", ftInteger);
        dostawcy.FieldDefs().Add("NAZWA", ftString, 20);
        dostawcy.Open();
        dostawcy.AppendRecord({10, QString("Delta")});
        dostawcy.AppendRecord({20, QString("Omega")});
        dostawcySource.SetDataSet(&dostawcy);

        zamowienia.SetName("Zamowienia");
        // Each integer field is both defined and added as a persistent field. The lookup fields
        // added next name KLIENT and DOSTAWCA as their key fields, and all of them are added
        // before Open.
        for (const char* name : {"NR", "KLIENT", "DOSTAWCA"}) {
            zamowienia.FieldDefs().Add(name, ftInteger);
            zamowienia.AddField(name, ftInteger);
        }
        AddLookup("KLIENT_NAZWA", "KLIENT", &klienci);
        AddLookup("DOSTAWCA_NAZWA", "DOSTAWCA", &dostawcy);
        zamowienia.Open();
        // Order 1 has customer 2 and supplier 10. Order 2 has no customer, so a control bound to
        // KLIENT gets a null key on that record.
        zamowienia.AppendRecord({1, 2, 10});
        zamowienia.AppendRecord({2, Null(), 20});
        zamowienia.First();
        zamowieniaSource.SetDataSet(&zamowienia);

        // The form must be shown and become the active window before any test runs, because the
        // focus and key-click tests need it. The log is cleared of the paints that showing caused.
        form.resize(300, 200);
        SetBounds(control, 10, 10, 150, 24);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        control->log.clear();
    }

    // Adds a string lookup field to zamowienia. The field takes the value of the key field, finds
    // it in the lookup dataset's ID and shows that record's NAZWA. Each caller adds it while
    // zamowienia is closed.
    void AddLookup(const char* name, const char* key, TDataSet* lookupDataSet) {
        TField& field = zamowienia.AddField(name, ftString, 40, fkLookup);
        field.SetKeyFields(key);
        field.SetLookupDataSet(lookupDataSet);
        field.SetLookupKeyFields("ID");
        field.SetLookupResultField("NAZWA");
    }

    // The control lists the customers by name, unbound.
    void ListCustomers(TTestLookup& c) {
        // The list source is set first, then the key field, which is resolved in the list dataset.
        // The list becomes active only once both are set, as the display-field test checks between
        // the two calls.
        c.SetListSource(&klienciSource);
        c.SetKeyFieldName("ID");
        c.SetListFieldName("NAZWA");
    }

    // Records both change events as 'before old>new' and 'after old>new'. The before-handler
    // leaves the permission flag untouched, so the change goes ahead.
    void LogChanges(TTestLookup& c) {
        c.OnKBeforeChange = [&c](QObject*, const Variant& Old, const Variant& New, bool&) {
            c.log << QStringLiteral("before %1>%2").arg(Text(Old), Text(New));
        };
        c.OnKAfterChange = [&c](QObject*, const Variant& Old, const Variant& New) {
            c.log << QStringLiteral("after %1>%2").arg(Text(Old), Text(New));
        };
    }

    // A shown control listing the customers, bound to the field, logging its changes; its
    // before-handler then does what a test's handler does.
    std::unique_ptr<TTestLookup> LookupWithHandler(TDataSource& source, const char* field,
                                                   std::function<void(TTestLookup&)> handler) {
        // The control is parented to the shown form and shown itself, so its paints happen and are
        // logged just like those of the fixture's control.
        auto lookup = std::make_unique<TTestLookup>(&form);
        SetBounds(lookup.get(), 10, 50, 150, 24);
        lookup->show();
        ListCustomers(*lookup);
        lookup->SetDataSource(&source);
        lookup->SetDataFieldName(field);
        LogChanges(*lookup);
        TTestLookup& c = *lookup;
        // Replaces the before-handler that LogChanges set. The entry is logged first and the
        // test's handler runs next, still inside the before event, where it may close, rebind or
        // refresh what the choice is about to write to.
        lookup->OnKBeforeChange = [&c, handler](QObject*, const Variant& Old, const Variant& New,
                                                bool&) {
            c.log << QStringLiteral("before %1>%2").arg(Text(Old), Text(New));
            handler(c);
        };
        // Cleared so that the repaints caused by binding do not show up in the expected logs.
        lookup->log.clear();
        return lookup;
    }

    // The current order's customer key, which is the value a choice bound to KLIENT or
    // KLIENT_NAZWA writes.
    Variant Klient() const { return zamowienia.FieldByName("KLIENT")->Value(); }

    TMemoryDataSet klienci;
    TMemoryDataSet dostawcy;
    TMemoryDataSet zamowienia;
    TDataSource klienciSource;
    TDataSource dostawcySource;
    TDataSource zamowieniaSource;
    TForm form;
    // Created with the form as its Qt parent, so the form frees it. Tests that make further
    // controls delete them, scope them on the stack or hold them in a unique_ptr.
    TTestLookup* control = new TTestLookup(&form);
};

TEST_F(LookupControlTest, StartsUnboundWithNoListAndTakesTheFocusByTab) {
    EXPECT_EQ(control->DataSource(), nullptr);
    EXPECT_EQ(control->GetListSource(), nullptr);
    EXPECT_TRUE(control->DataField().isEmpty());
    EXPECT_TRUE(control->GetKeyFieldName().isEmpty());
    EXPECT_EQ(control->ListFieldIndex(), 0);
    EXPECT_FALSE(control->GetReadOnly());
    EXPECT_EQ(control->NullValueKey(), 0);
    EXPECT_TRUE(VarIsNull(control->KeyValue()));
    EXPECT_TRUE(control->TabStop());
    EXPECT_FALSE(control->ParentColor());
    EXPECT_EQ(control->Color(), clWindow);
    // Neither source: nothing may be changed by the user.
    EXPECT_FALSE(control->IsValueEditable());
    // The expected line height is exactly the font's height, so the control adds no spacing of its
    // own to a row.
    EXPECT_EQ(control->BorderHeight(), 4);
    EXPECT_EQ(control->LineHeight(), QFontMetrics(control->font()).height());
}

// Index and list field name are set before the list source and key field, so the index has to be
// kept until the list opens. An empty list field shows the key field ID itself. With the two
// fields NAZWA;WIEK, index 1 picks WIEK, while 5 or -1, out of range either way, fall back to the
// first field.
TEST_F(LookupControlTest, TheDisplayFieldIsTheChosenListFieldOrTheFirst) {
    struct Case {
        const char* listField;
        int index;
        const char* display;
        QStringList fields;
    } const cases[] = {
        {"", 0, "ID", {"ID"}},
        {"NAZWA;WIEK", 1, "WIEK", {"NAZWA", "WIEK"}},
        {"NAZWA;WIEK", 5, "NAZWA", {"NAZWA", "WIEK"}},
        {"NAZWA;WIEK", -1, "NAZWA", {"NAZWA", "WIEK"}},
    };
    // Each case gets a fresh local control with no parent, so nothing carries over from the
    // previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listField);
        TTestLookup lookup;
        lookup.SetListFieldIndex(c.index);
        lookup.SetListFieldName(c.listField);
        lookup.SetListSource(&klienciSource);
        EXPECT_FALSE(lookup.ListActive()); // no key field yet
        lookup.SetKeyFieldName("ID");
        EXPECT_TRUE(lookup.ListActive());
        EXPECT_EQ(lookup.ListKeyField(), klienci.FieldByName("ID"));
        EXPECT_EQ(lookup.DisplayField()->FieldName(), c.display);
        EXPECT_EQ(lookup.ListFieldNames(), c.fields);
    }
}

TEST_F(LookupControlTest, AMissingListFieldLeavesTheNameStoredAndTheListInactive) {
    ListCustomers(*control);
    ASSERT_TRUE(control->ListActive());
    // A name that cannot be resolved is stored anyway, and the list goes inactive with no display
    // field.
    EXPECT_EQ(DatabaseErrorOf([&] { control->SetListFieldName("NAZWA;BRAK"); }),
              "Lookup1: Field 'NAZWA;BRAK' not found");
    EXPECT_EQ(control->ListField(), "NAZWA;BRAK");
    EXPECT_FALSE(control->ListActive());
    EXPECT_EQ(control->DisplayField(), nullptr);

    EXPECT_EQ(DatabaseErrorOf([&] { control->SetKeyFieldName("ID;NAZWA"); }),
              "Lookup1: Field 'ID;NAZWA' not found");
    EXPECT_EQ(control->GetKeyFieldName(), "ID;NAZWA");
    EXPECT_EQ(control->ListKeyField(), nullptr);

    // The error names the stored key field 'ID;NAZWA', not the list field just set. The whole list
    // is resolved again, key field included, so only a valid key field reopens it, as the next
    // call shows.
    EXPECT_EQ(DatabaseErrorOf([&] { control->SetListFieldName("NAZWA"); }),
              "Lookup1: Field 'ID;NAZWA' not found");
    // 'no error' is the expected text for a call that throws nothing.
    EXPECT_EQ(DatabaseErrorOf([&] { control->SetKeyFieldName("ID"); }), "no error");
    EXPECT_TRUE(control->ListActive());
}

// With a plain bound field, MasterField is the bound field itself. The key is read from the
// current record and follows Next and Prior: it is 2 on order 1 and null on order 2.
TEST_F(LookupControlTest, TheKeyFollowsTheBoundFieldOfTheCurrentRecord) {
    ListCustomers(*control);
    control->SetDataSource(&zamowieniaSource);
    control->SetDataFieldName("KLIENT");
    EXPECT_EQ(control->BoundField(), zamowienia.FieldByName("KLIENT"));
    EXPECT_EQ(control->MasterField(), control->BoundField());
    EXPECT_EQ(control->KeyValue(), 2);
    EXPECT_TRUE(control->IsValueEditable());
    zamowienia.Next();
    EXPECT_TRUE(VarIsNull(control->KeyValue()));
    zamowienia.Prior();
    EXPECT_EQ(control->KeyValue(), 2);

    // A change of another field leaves the key alone; one of the key field brings it along.
    zamowienia.Edit();
    // SetKeyValue changes only the control and writes nothing to the field. A write to NR leaves
    // the key at 4, a write to KLIENT brings it to 5, and Cancel restores the stored 2.
    control->SetKeyValue(4);
    zamowienia.FieldByName("NR")->SetValue(7);
    EXPECT_EQ(control->KeyValue(), 4);
    zamowienia.FieldByName("KLIENT")->SetValue(5);
    EXPECT_EQ(control->KeyValue(), 5);
    zamowienia.Cancel();
    EXPECT_EQ(control->KeyValue(), 2);

    // Read-only makes the value not editable. After closing, the value is still not editable even
    // though ReadOnly is false again, because the bound field and key are gone.
    control->SetReadOnly(true);
    EXPECT_FALSE(control->IsValueEditable());
    control->SetReadOnly(false);
    zamowienia.Close();
    EXPECT_EQ(control->BoundField(), nullptr);
    EXPECT_TRUE(VarIsNull(control->KeyValue()));
    EXPECT_FALSE(control->IsValueEditable());
}

// With no data source, KLIENT cannot be resolved, yet setting the name still drops the key chosen
// unbound: 3 becomes null.
TEST_F(LookupControlTest, WritingDataFieldWithoutADataSourceDropsAChosenKey) {
    ListCustomers(*control);
    control->ChooseKeyValue(3);
    EXPECT_EQ(control->KeyValue(), 3);
    control->SetDataFieldName("KLIENT");
    EXPECT_TRUE(VarIsNull(control->KeyValue()));
}

// Locates the key in the list's key field and returns whether the list cursor now stands on it.
// Starting from Last, key 2 moves klienci to record 2 and the key is unchanged.
TEST_F(LookupControlTest, MoveListToKeyFindsTheKeysRecordOrReportsFalse) {
    ListCustomers(*control);
    klienci.Last();
    control->SetKeyValue(2);
    EXPECT_TRUE(control->MoveListToKey());
    EXPECT_EQ(klienci.FieldByName("ID")->Value(), 2);
    EXPECT_EQ(control->KeyValue(), 2);

    // A missing key (99) and a null key both return false, and a failed attempt leaves the list
    // cursor where it was, still on 2.
    control->SetKeyValue(99);
    EXPECT_FALSE(control->MoveListToKey());
    control->SetKeyValue(Null());
    EXPECT_FALSE(control->MoveListToKey());
    EXPECT_EQ(klienci.FieldByName("ID")->Value(), 2);
    // A key that the key field cannot take: the locate's failure is swallowed.
    control->SetKeyValue(QString("abc"));
    EXPECT_FALSE(control->MoveListToKey());
    // With the list closed, even a key that exists gives false.
    klienci.Close();
    control->SetKeyValue(2);
    EXPECT_FALSE(control->MoveListToKey());
}

// A lookup field overrides the list settings given before it. The stored list source and key field
// are cleared, the list dataset becomes klienci, the master field becomes KLIENT and the display
// field becomes NAZWA, so the key reads order 1's 2.
TEST_F(LookupControlTest, ALookupFieldBringsItsListKeyAndResultField) {
    control->SetListSource(&dostawcySource);
    control->SetKeyFieldName("ID");
    control->SetDataSource(&zamowieniaSource);
    control->SetDataFieldName("KLIENT_NAZWA");
    EXPECT_TRUE(control->LookupMode());
    EXPECT_EQ(control->GetListSource(), nullptr);
    EXPECT_TRUE(control->GetKeyFieldName().isEmpty());
    EXPECT_EQ(control->ListDataSet(), &klienci);
    EXPECT_EQ(control->MasterField(), zamowienia.FieldByName("KLIENT"));
    EXPECT_EQ(control->DisplayField(), klienci.FieldByName("NAZWA"));
    EXPECT_EQ(control->KeyValue(), 2);
    EXPECT_TRUE(control->IsValueEditable());

    // In lookup mode the list source and key field belong to the field, so setting either one
    // throws.
    EXPECT_EQ(DatabaseErrorOf([&] { control->SetKeyFieldName("NAZWA"); }),
              "Property already defined by lookup field");
    EXPECT_EQ(DatabaseErrorOf([&] { control->SetListSource(&klienciSource); }),
              "Property already defined by lookup field");
    // List field names can still be set. If 'WIEK' is given alone, the result field NAZWA is put
    // before it. If 'WIEK;NAZWA' is given, that order is kept with no duplicate, and the display
    // stays NAZWA.
    control->SetListFieldName("WIEK");
    EXPECT_EQ(control->ListFieldNames(), (QStringList{"NAZWA", "WIEK"}));
    control->SetListFieldName("WIEK;NAZWA");
    EXPECT_EQ(control->ListFieldNames(), (QStringList{"WIEK", "NAZWA"}));
    EXPECT_EQ(control->DisplayField(), klienci.FieldByName("NAZWA"));

    // Leaving lookup mode leaves no list source and no key field.
    control->SetDataFieldName("KLIENT");
    EXPECT_FALSE(control->LookupMode());
    EXPECT_EQ(control->GetListSource(), nullptr);
    EXPECT_TRUE(control->GetKeyFieldName().isEmpty());
    // Since no list source or key field is left, the list is inactive after leaving lookup mode.
    EXPECT_FALSE(control->ListActive());
}

TEST_F(LookupControlTest, AFixedDataSourceRefusesListSettings) {
    // Once the data source is fixed, both list settings throw and stay unset.
    control->DataLink().SetDataSourceFixed(true);
    EXPECT_EQ(DatabaseErrorOf([&] { control->SetKeyFieldName("ID"); }),
              "Operation not allowed in a DBCtrlGrid");
    EXPECT_EQ(DatabaseErrorOf([&] { control->SetListSource(&klienciSource); }),
              "Operation not allowed in a DBCtrlGrid");
    EXPECT_TRUE(control->GetKeyFieldName().isEmpty());
    EXPECT_EQ(control->GetListSource(), nullptr);

    // While a design is read the container sets the data source; the control's own is dropped.
    control->BeginLoading();
    control->SetDataSource(&zamowieniaSource);
    EXPECT_EQ(control->DataSource(), nullptr);
    // After loading ends, a fixed data source can no longer be set at all.
    control->Loaded();
    EXPECT_EQ(DatabaseErrorOf([&] { control->SetDataSource(&zamowieniaSource); }),
              "DataSource cannot be changed");
}

TEST_F(LookupControlTest, MovingBetweenLookupFieldsTakesTheNewFieldsListAndWritesItsKey) {
    // Going straight from one lookup field to another moves the list dataset, display field and
    // master field to dostawcy and DOSTAWCA, so the key becomes order 1's supplier 10.
    LogChanges(*control);
    control->SetDataSource(&zamowieniaSource);
    control->SetDataFieldName("KLIENT_NAZWA");
    control->SetDataFieldName("DOSTAWCA_NAZWA");
    EXPECT_EQ(control->ListDataSet(), &dostawcy);
    EXPECT_EQ(control->DisplayField(), dostawcy.FieldByName("NAZWA"));
    EXPECT_EQ(control->MasterField(), zamowienia.FieldByName("DOSTAWCA"));
    EXPECT_EQ(control->KeyValue(), 10);

    // Pins the clock the search reads. Typing o finds Omega, writes 20 to DOSTAWCA, and the lookup
    // field follows it. KLIENT stays 2, and the events, paint and click come in the same order as
    // for a direct choice.
    TFixedTickCount ticks(50000);
    control->SearchByTypedChar(u'o');
    EXPECT_EQ(zamowienia.FieldByName("DOSTAWCA")->Value(), 20);
    EXPECT_EQ(zamowienia.FieldByName("DOSTAWCA_NAZWA")->Value(), QString("Omega"));
    EXPECT_EQ(Klient(), 2);
    EXPECT_EQ(control->log, (QStringList{"before 10>20", "after 10>20", "paint", "click"}));
}

TEST_F(LookupControlTest, AMissingDataFieldLeavesLookupModeSoTheListCanBeReopened) {
    control->SetDataSource(&zamowieniaSource);
    control->SetDataFieldName("KLIENT_NAZWA");
    ASSERT_TRUE(control->LookupMode());
    // A missing data field is stored anyway and unbinds the control, which also leaves lookup
    // mode.
    EXPECT_EQ(DatabaseErrorOf([&] { control->SetDataFieldName("BRAK"); }),
              "Lookup1: Field 'BRAK' not found");
    EXPECT_EQ(control->DataField(), "BRAK");
    EXPECT_FALSE(control->LookupMode());
    EXPECT_EQ(control->BoundField(), nullptr);
    EXPECT_EQ(control->MasterField(), nullptr);

    // Reopening klienci after setting a list field raises nothing. With neither list source nor
    // key field the list stays inactive and nothing can be edited.
    EXPECT_EQ(DatabaseErrorOf([&] {
                  control->SetListFieldName("WIEK");
                  klienci.Close();
                  klienci.Open();
              }),
              "no error");
    EXPECT_FALSE(control->ListActive());
    EXPECT_FALSE(control->IsValueEditable());

    // Rebinding the lookup field restores lookup mode and puts the result field NAZWA before the
    // kept WIEK. The key is read again as 2.
    control->SetDataFieldName("KLIENT_NAZWA");
    EXPECT_TRUE(control->LookupMode());
    EXPECT_EQ(control->ListFieldNames(), (QStringList{"NAZWA", "WIEK"}));
    EXPECT_EQ(control->KeyValue(), 2);
}

// One row of the choice table. Bound rows take their starting key from order 1, which is 2. result
// is the key afterwards and, when bound, KLIENT's value too. state is the state zamowienia must be
// in afterwards.
struct ChooseCase {
    const char* name;
    bool bound;
    Variant start;
    Variant chosen;
    bool veto;
    QStringList log;
    Variant result; // the key value, and the field's value when bound
    TDataSetState state;
};

TEST_F(LookupControlTest, ChoosingAKeyFiresTheChangeEventsWritesTheFieldRepaintsAndClicks) {
    // Equal old and new keys, null to null included, fire no change events, and a veto stops both
    // the after event and the change. Paint and click still follow in every case. Bound rows leave
    // zamowienia in edit even for a same-value choice or a veto.
    const ChooseCase cases[] = {
        {"null to value",
         false,
         Null(),
         2,
         false,
         {"before Null>2", "after Null>2", "paint", "click"},
         2,
         dsBrowse},
        {"value to null",
         false,
         2,
         Null(),
         false,
         {"before 2>Null", "after 2>Null", "paint", "click"},
         Null(),
         dsBrowse},
        {"null to null", false, Null(), Null(), false, {"paint", "click"}, Null(), dsBrowse},
        {"the same value", false, 2, 2, false, {"paint", "click"}, 2, dsBrowse},
        {"a veto", false, 2, 3, true, {"before 2>3", "paint", "click"}, 2, dsBrowse},
        {"bound: value to value",
         true,
         2,
         3,
         false,
         {"before 2>3", "after 2>3", "paint", "click"},
         3,
         dsEdit},
        {"bound: value to null",
         true,
         2,
         Null(),
         false,
         {"before 2>Null", "after 2>Null", "paint", "click"},
         Null(),
         dsEdit},
        {"bound: the same value is written again",
         true,
         2,
         2,
         false,
         {"paint", "click"},
         2,
         dsEdit},
        {"bound: a veto", true, 2, 3, true, {"before 2>3", "paint", "click"}, 2, dsEdit},
    };
    for (const ChooseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new control for each row, deleted at the end, so handlers from earlier rows cannot
        // fire. zamowienia.Cancel undoes the edit that bound rows start.
        auto* lookup = new TTestLookup(&form);
        SetBounds(lookup, 10, 50, 150, 24);
        lookup->show();
        ListCustomers(*lookup);
        if (c.bound) {
            lookup->SetDataSource(&zamowieniaSource);
            lookup->SetDataFieldName("KLIENT");
        } else {
            // Unbound rows have only the control's own key to start from.
            lookup->SetKeyValue(c.start);
        }
        LogChanges(*lookup);
        if (c.veto)
            lookup->OnKBeforeChange = [lookup](QObject* Sender, const Variant& Old,
                                               const Variant& New, bool& Wykonaj) {
                EXPECT_EQ(Sender, lookup);
                EXPECT_TRUE(Wykonaj);
                lookup->log << QStringLiteral("before %1>%2").arg(Text(Old), Text(New));
                Wykonaj = false;
            };
        lookup->log.clear();
        lookup->ChooseKeyValue(c.chosen);
        EXPECT_EQ(lookup->log, c.log);
        EXPECT_TRUE(VariantsEqual(lookup->KeyValue(), c.result))
            << Text(lookup->KeyValue()).toStdString();
        if (c.bound) {
            EXPECT_TRUE(VariantsEqual(Klient(), c.result)) << Text(Klient()).toStdString();
        }
        EXPECT_EQ(zamowienia.State(), c.state);
        zamowienia.Cancel();
        delete lookup;
    }
}

// Each handler leaves the control unable to write to the same field of the same record: it closes
// or disables the source, takes it away, rebinds the control to DOSTAWCA, or points the source at
// archiwum. In each case the choice throws SKWriteTargetLost, only the before entry is logged, and
// no dataset is written.
TEST_F(LookupControlTest, ABeforeChangeHandlerThatUnbindsTheControlHasTheChoiceRefused) {
    // Orders of another year, with the same fields.
    TMemoryDataSet archiwum;
    for (const char* name : {"NR", "KLIENT", "DOSTAWCA"})
        archiwum.FieldDefs().Add(name, ftInteger);
    archiwum.Open();
    archiwum.AppendRecord({9, 1, 20});
    struct Case {
        const char* name;
        std::function<void(TTestLookup&)> unbind;
    } const cases[] = {
        {"closes the dataset", [&](TTestLookup&) { zamowienia.Close(); }},
        {"disables the data source", [&](TTestLookup&) { zamowieniaSource.SetEnabled(false); }},
        {"takes the data source away", [](TTestLookup& c) { c.SetDataSource(nullptr); }},
        {"binds the control to another field",
         [](TTestLookup& c) { c.SetDataFieldName("DOSTAWCA"); }},
        {"points the data source at another dataset",
         [&](TTestLookup&) { zamowieniaSource.SetDataSet(&archiwum); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lookup = LookupWithHandler(zamowieniaSource, "KLIENT", c.unbind);
        EXPECT_EQ(DatabaseErrorOf([&] { lookup->ChooseKeyValue(4); }), SKWriteTargetLost);
        // Nothing was chosen: no after-event and no click.
        EXPECT_EQ(lookup->log, (QStringList{"before 2>4"}));
        // Restores the fixture's binding for the next case: the source points back at zamowienia,
        // is enabled, and the dataset is open and on its first record.
        zamowieniaSource.SetDataSet(&zamowienia);
        zamowieniaSource.SetEnabled(true);
        zamowienia.Open();
        EXPECT_EQ(Klient(), 2);
        EXPECT_EQ(zamowienia.FieldByName("DOSTAWCA")->Value(), 10);
        EXPECT_EQ(archiwum.FieldByName("KLIENT")->Value(), 1);
        zamowienia.Cancel();
        archiwum.Cancel();
        zamowienia.First();
    }
}

// A before-handler that closes and reopens the bound dataset still gets the choice written,
// whether it leaves the dataset editing or browsing. It also works through a lookup field, whose
// write lands in the master field KLIENT.
TEST_F(LookupControlTest, ABeforeChangeHandlerThatRefreshesTheBoundDatasetGetsTheChoiceWritten) {
    // Items whose fields the dataset makes anew at every opening.
    TMemoryDataSet pozycje;
    for (const char* name : {"NR", "KLIENT"})
        pozycje.FieldDefs().Add(name, ftInteger);
    // pozycje has no persistent fields, so after the reopen the value 4 has to land in the field
    // object the new opening made.
    pozycje.Open();
    pozycje.AppendRecord({1, 2});
    TDataSource pozycjeSource;
    pozycjeSource.SetDataSet(&pozycje);
    struct Case {
        const char* name;
        TDataSet& dataSet;
        TDataSource& source;
        const char* field;
        bool edits; // else the refresh leaves the dataset browsing
    } const cases[] = {
        {"new fields, edited again", pozycje, pozycjeSource, "KLIENT", true},
        {"new fields, left browsing", pozycje, pozycjeSource, "KLIENT", false},
        {"a lookup field", zamowienia, zamowieniaSource, "KLIENT_NAZWA", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto lookup = LookupWithHandler(c.source, c.field, [&c](TTestLookup&) {
            c.dataSet.Close();
            c.dataSet.Open();
            if (c.edits)
                c.dataSet.Edit();
        });
        lookup->ChooseKeyValue(4);
        EXPECT_EQ(lookup->log, (QStringList{"before 2>4", "after 2>4", "paint", "click"}));
        EXPECT_EQ(c.dataSet.FieldByName("KLIENT")->Value(), 4);
        EXPECT_EQ(lookup->KeyValue(), 4);
        c.dataSet.Cancel();
    }
}

// An empty bound dataset gives a null key. Choosing 4 starts a record holding it, and Post leaves
// exactly one row with KLIENT 4.
TEST_F(LookupControlTest, AChoiceIntoAnEmptyBoundDatasetGoesIntoTheRecordItStarts) {
    TMemoryDataSet pozycje;
    pozycje.FieldDefs().Add("KLIENT", ftInteger);
    pozycje.Open();
    TDataSource pozycjeSource;
    pozycjeSource.SetDataSet(&pozycje);
    const auto lookup = LookupWithHandler(pozycjeSource, "KLIENT", [](TTestLookup&) {});
    lookup->ChooseKeyValue(4);
    EXPECT_EQ(lookup->log, (QStringList{"before Null>4", "after Null>4", "paint", "click"}));
    pozycje.Post();
    EXPECT_EQ(pozycje.RecordCount(), 1);
    EXPECT_EQ(pozycje.FieldByName("KLIENT")->Value(), 4);
}

TEST_F(LookupControlTest, ADatasetThatCannotBeEditedTakesNothingButTheClickFires) {
    ListCustomers(*control);
    control->SetDataSource(&zamowieniaSource);
    control->SetDataFieldName("KLIENT");
    LogChanges(*control);
    // Read-only and a source without auto-edit both refuse the edit. Each is checked after
    // resetting both settings: no change event fires, key and field stay 2 and the dataset keeps
    // browsing, yet paint and click still come.
    const std::function<void()> refusals[] = {
        [&] { control->SetReadOnly(true); },
        [&] { zamowieniaSource.SetAutoEdit(false); },
    };
    for (const auto& refuse : refusals) {
        control->SetReadOnly(false);
        zamowieniaSource.SetAutoEdit(true);
        refuse();
        control->log.clear();
        control->ChooseKeyValue(4);
        EXPECT_EQ(control->log, (QStringList{"paint", "click"}));
        EXPECT_EQ(Klient(), 2);
        EXPECT_EQ(control->KeyValue(), 2);
        EXPECT_EQ(zamowienia.State(), dsBrowse);
    }
}

// A throwing before-handler passes its error on and leaves the key at 1.
TEST_F(LookupControlTest, AFailingHandlerPassesOnWithoutRepaintOrClick) {
    ListCustomers(*control);
    control->SetKeyValue(1);
    control->OnKBeforeChange = [](QObject*, const Variant&, const Variant&, bool&) {
        throw EDatabaseError("Nie wolno");
    };
    control->log.clear();
    EXPECT_EQ(DatabaseErrorOf([&] { control->ChooseKeyValue(2); }), "Nie wolno");
    EXPECT_EQ(control->KeyValue(), 1);

    control->OnKBeforeChange = nullptr;
    // A throwing after-handler passes its error on once the key is already 2. In neither case does
    // the control repaint or click, so the log, cleared once before both calls, stays empty.
    control->OnKAfterChange = [](QObject*, const Variant&, const Variant&) {
        throw EDatabaseError("Za późno");
    };
    EXPECT_EQ(DatabaseErrorOf([&] { control->ChooseKeyValue(2); }), "Za późno");
    EXPECT_EQ(control->KeyValue(), 2);
    EXPECT_TRUE(control->log.isEmpty()) << control->log.join("|").toStdString();
}

// VariantsEqual treats values that cannot be compared as different, equals null only to null, and
// compares numbers and numeric strings by value.
TEST_F(LookupControlTest, ValuesThatCannotBeComparedDifferButAChoiceBetweenThemFails) {
    EXPECT_FALSE(VariantsEqual(QString("abc"), 5));
    EXPECT_FALSE(VariantsEqual(Null(), 5));
    EXPECT_TRUE(VariantsEqual(Null(), Null()));
    EXPECT_TRUE(VariantsEqual(2, 2.0));
    EXPECT_TRUE(VariantsEqual(QString("2"), 2));

    // SetKeyValue goes from 'abc' to 5 without comparing. ChooseKeyValue(5) from 'abc' throws
    // EVariantTypeCastError before any event or repaint, so the key stays 'abc'.
    control->SetKeyValue(QString("abc"));
    control->SetKeyValue(5);
    EXPECT_EQ(control->KeyValue(), 5);
    control->SetKeyValue(QString("abc"));
    control->log.clear();
    EXPECT_THROW(control->ChooseKeyValue(5), EVariantTypeCastError);
    EXPECT_EQ(control->KeyValue(), QString("abc"));
    EXPECT_TRUE(control->log.isEmpty());
}

// One typed character: which of the two controls gets it, the tick at that moment, the character
// itself, and the search text and key expected afterwards.
struct SearchStep {
    int control; // 0 or 1
    std::uint32_t tick;
    char16_t key;
    const char16_t* searchText;
    Variant keyValue;
};

// The gap is measured from the last character typed into any control. At 17000, control 0's 'b' is
// continued to 'bo' because control 1 typed 'ł' at 15500, 1500 ms earlier, though control 0's own
// 'x' came 2500 ms earlier. Matching ignores case, so 'aG' finds Agnieszka and 'ł' finds Łukasz. A
// character that matches nothing, like 'x', is dropped from the text and leaves the key alone.
TEST_F(LookupControlTest, TheSearchGoesOnWithinTwoSecondsOfTheLastCharacterOfAnyControl) {
    TTestLookup other(&form);
    TTestLookup* controls[] = {control, &other};
    for (TTestLookup* c : controls)
        ListCustomers(*c);
    const SearchStep steps[] = {
        {0, 10000, u'a', u"a", 1},
        {0, 12000, u'G', u"aG", 2},  // exactly 2000 ms later: the same search
        {0, 14001, u'b', u"b", 3},   // 2001 ms later: a new one
        {0, 14500, u'x', u"b", 3},   // no record: nothing changes
        {1, 15500, u'ł', u"ł", 4},   // Polish letters, in any case
        {0, 17000, u'o', u"bo", 3},  // 1500 ms after the other control's character
        {0, 17100, u'\b', u"", 3},   // backspace empties the search
        {0, 17200, u'\x1b', u"", 3}, // so does escape
        {0, 17300, u'\x7f', u"", 3}, // DEL searches nothing
        {0, 17400, u'\x01', u"", 3}, // nor does any other control character
        {0, 17500, u'Ż', u"Ż", 5},
    };
    // The clock starts at 0 and each step sets it, so every gap is exact.
    TFixedTickCount ticks(0);
    for (const SearchStep& s : steps) {
        SCOPED_TRACE(QString(QChar(s.key)).toStdString() + " at " + std::to_string(s.tick));
        ticks.Set(s.tick);
        controls[s.control]->SearchByTypedChar(QChar(s.key));
        EXPECT_EQ(controls[s.control]->SearchText(), QString::fromUtf16(s.searchText));
        EXPECT_EQ(controls[s.control]->KeyValue(), s.keyValue);
    }
}

TEST_F(LookupControlTest, TheSearchTextHoldsAtMostThirtyTwoCharacters) {
    // Rows 6 and 7 are Z followed by 31 and 32 z's, so they are 32 and 33 characters long.
    klienci.AppendRecord({6, QString("Z") + QString(31, u'z')});
    klienci.AppendRecord({7, QString("Z") + QString(32, u'z')});
    ListCustomers(*control);
    TFixedTickCount ticks(1000);
    // Thirty-two z's match both new rows and land on row 6. The 33rd is not appended, so the text
    // stays 32 long and the key stays 6 instead of moving to row 7.
    for (int i = 0; i < 32; ++i)
        control->SearchByTypedChar(u'z');
    EXPECT_EQ(control->SearchText().size(), 32);
    EXPECT_EQ(control->KeyValue(), 6);
    control->SearchByTypedChar(u'z');
    EXPECT_EQ(control->SearchText().size(), 32);
    EXPECT_EQ(control->KeyValue(), 6);
}

TEST_F(LookupControlTest, ASearchTheFieldCannotHoldGoesOnAndANumberFieldIsNotSearched) {
    ListCustomers(*control);
    // SKROT holds three characters. Typing 'ada' finds ADA, key 1, case ignored.
    control->SetListFieldName("SKROT");
    TFixedTickCount ticks(1000);
    for (QChar c : QStringLiteral("ada"))
        control->SearchByTypedChar(c);
    EXPECT_EQ(control->KeyValue(), 1);
    control->SearchByTypedChar(u'\x7f'); // DEL adds nothing, not even where the field is full
    EXPECT_EQ(control->SearchText(), "ada");
    // A fourth character is appended even though the field cannot hold it, and since 'ADA' does
    // not start with 'adam' the key stays at 1.
    control->SearchByTypedChar(u'm'); // four characters in a three-character field
    EXPECT_EQ(control->SearchText(), "adam");
    EXPECT_EQ(control->KeyValue(), 1);

    // With the integer WIEK as list field, neither backspace nor '2' changes the text or the key,
    // so a number field is not searched.
    control->SetListFieldName("WIEK");
    control->SearchByTypedChar(u'\b');
    control->SearchByTypedChar(u'2');
    EXPECT_EQ(control->SearchText(), "adam");
    EXPECT_EQ(control->KeyValue(), 1);
}

// NullValueKey is a shortcut, with 0 meaning none. Through the lookup field it clears the master
// field KLIENT, so both fields read null.
TEST_F(LookupControlTest, NullValueKeyClearsTheBoundLookupFieldWithoutEvents) {
    control->SetDataSource(&zamowieniaSource);
    control->SetDataFieldName("KLIENT_NAZWA");
    LogChanges(*control);
    QList<Word> keys;
    control->OnKeyDown = [&keys](QObject*, Word& Key, TShiftState) { keys << Key; };
    control->SetFocus();
    ASSERT_TRUE(control->Focused());
    control->log.clear();

    // None set: Ctrl+Del is a key like any other.
    QTest::keyClick(control, Qt::Key_Delete, Qt::ControlModifier);
    // With no shortcut set, OnKeyDown sees VK_CONTROL and then VK_DELETE, and the field stays 2.
    EXPECT_EQ(keys, (QList<Word>{VK_CONTROL, VK_DELETE}));
    EXPECT_EQ(Klient(), 2);

    control->SetNullValueKey(ShortCut(VK_DELETE, {ssCtrl}));
    keys.clear();
    QTest::keyClick(control, Qt::Key_Delete);
    EXPECT_EQ(Klient(), 2);
    QTest::keyClick(control, Qt::Key_Delete, Qt::ControlModifier);
    // A plain Del reaches the handler unchanged and clears nothing. For Ctrl+Del the Delete
    // arrives as 0, and the field is cleared with the dataset put into edit and no change events.
    EXPECT_EQ(keys, (QList<Word>{VK_DELETE, VK_CONTROL, 0}));
    EXPECT_TRUE(VarIsNull(Klient()));
    EXPECT_TRUE(VarIsNull(zamowienia.FieldByName("KLIENT_NAZWA")->Value()));
    EXPECT_TRUE(VarIsNull(control->KeyValue()));
    EXPECT_EQ(zamowienia.State(), dsEdit);
    EXPECT_TRUE(control->log.isEmpty()) << control->log.join("|").toStdString();

    // Read-only: nothing is cleared.
    zamowienia.Cancel();
    control->SetReadOnly(true);
    QTest::keyClick(control, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Klient(), 2);
    EXPECT_EQ(zamowienia.State(), dsBrowse);
}

// The list dataset must not be linked to the bound dataset. Here it is zamowienia itself, reached
// through a second source.
TEST_F(LookupControlTest, AListDatasetLinkedToTheDataSourceIsRefused) {
    {
        SCOPED_TRACE("the same dataset");
        TDataSource again;
        again.SetDataSet(&zamowienia);
        control->SetDataSource(&zamowieniaSource);
        control->SetDataFieldName("KLIENT");
        control->SetListSource(&again);
        // The refused key field leaves the list inactive with no key field. Both are reset so the
        // next block starts clean.
        EXPECT_EQ(DatabaseErrorOf([&] { control->SetKeyFieldName("NR"); }),
                  "Circular datalinks are not allowed");
        EXPECT_FALSE(control->ListActive());
        EXPECT_EQ(control->ListKeyField(), nullptr);
        control->SetListSource(nullptr);
        control->SetKeyFieldName("");
    }
    {
        SCOPED_TRACE("the list dataset is the bound dataset's master");
        TMemoryDataSet pozycje;
        pozycje.FieldDefs().Add("KLIENT", ftInteger);
        pozycje.Open();
        pozycje.AppendRecord({3});
        // pozycje is a detail of klienci by KLIENT = ID, so with klienci as the list, binding
        // KLIENT would form a loop. It throws and leaves no bound or master field.
        pozycje.SetMasterFields("ID");
        pozycje.SetDetailFields("KLIENT");
        pozycje.SetMasterSource(&klienciSource);
        TDataSource pozycjeSource;
        pozycjeSource.SetDataSet(&pozycje);
        TTestLookup lookup;
        ListCustomers(lookup);
        lookup.SetDataSource(&pozycjeSource);
        EXPECT_EQ(DatabaseErrorOf([&] { lookup.SetDataFieldName("KLIENT"); }),
                  "Circular datalinks are not allowed");
        EXPECT_EQ(lookup.BoundField(), nullptr);
        EXPECT_EQ(lookup.MasterField(), nullptr);
    }
    {
        SCOPED_TRACE("the bound dataset made a detail of the lookup field's list afterwards");
        TTestLookup lookup;
        lookup.SetDataSource(&zamowieniaSource);
        lookup.SetDataFieldName("KLIENT_NAZWA");
        ASSERT_TRUE(lookup.ListActive());
        klienci.Locate("ID", 2);
        // Binding is accepted first, and the master-detail link is added only afterwards. The
        // layout change below makes the control resolve again and throw, dropping lookup mode.
        zamowienia.SetMasterFields("ID");
        zamowienia.SetDetailFields("KLIENT");
        zamowienia.SetMasterSource(&klienciSource);
        // A change of the fields' layout resolves the bound field again.
        EXPECT_EQ(DatabaseErrorOf([&] { zamowienia.FieldByName("NR")->SetDisplayWidth(5); }),
                  "Circular datalinks are not allowed");
        EXPECT_FALSE(lookup.LookupMode());
        EXPECT_EQ(lookup.MasterField(), nullptr);
        // With no master field the choice of 3 writes nothing: zamowienia keeps browsing and
        // KLIENT stays 2.
        lookup.ChooseKeyValue(3);
        EXPECT_EQ(zamowienia.State(), dsBrowse);
        EXPECT_EQ(Klient(), 2);
        // Unhooks the master before the next block uses zamowienia again.
        zamowienia.SetMasterSource(nullptr);
    }
    {
        SCOPED_TRACE("a lookup field on its own dataset, then a sound one");
        // POPRZEDNIE is added while zamowienia is closed. It looks zamowienia up in itself by NR,
        // so binding it is circular and leaves the list inactive. A sound lookup field bound
        // afterwards works as usual.
        zamowienia.Close();
        AddLookup("POPRZEDNIE", "NR", &zamowienia);
        zamowienia.Open();
        zamowienia.First();
        TTestLookup lookup;
        lookup.SetDataSource(&zamowieniaSource);
        EXPECT_EQ(DatabaseErrorOf([&] { lookup.SetDataFieldName("POPRZEDNIE"); }),
                  "Circular datalinks are not allowed");
        EXPECT_FALSE(lookup.ListActive());
        EXPECT_EQ(DatabaseErrorOf([&] { lookup.SetDataFieldName("KLIENT_NAZWA"); }), "no error");
        EXPECT_TRUE(lookup.LookupMode());
        EXPECT_EQ(lookup.ListDataSet(), &klienci);
        EXPECT_TRUE(lookup.ListActive());
        EXPECT_EQ(lookup.KeyValue(), 2);
    }
}

// Freeing a source detaches the control without an error, even while the data source is fixed.
TEST_F(LookupControlTest, FreedSourcesLeaveTheControlUnboundWithoutAnError) {
    auto orders = std::make_unique<TDataSource>();
    orders->SetDataSet(&zamowienia);
    auto customers = std::make_unique<TDataSource>();
    customers->SetDataSet(&klienci);
    control->SetListSource(customers.get());
    control->SetKeyFieldName("ID");
    control->SetDataSource(orders.get());
    control->SetDataFieldName("KLIENT");
    // Fixed, as in a grid of data controls: the removal detaches all the same.
    control->DataLink().SetDataSourceFixed(true);
    ASSERT_EQ(control->KeyValue(), 2);

    // The list source first, while the data source is still fixed.
    customers.reset();
    EXPECT_EQ(control->GetListSource(), nullptr);
    EXPECT_FALSE(control->ListActive());
    EXPECT_EQ(control->ListDataSet(), nullptr);
    // Once the data source goes, the bound field and the key go to null too.
    orders.reset();
    EXPECT_EQ(control->DataSource(), nullptr);
    EXPECT_EQ(control->BoundField(), nullptr);
    EXPECT_TRUE(VarIsNull(control->KeyValue()));
}

// kraje is keyed by two-character strings, so the key read through KRAJ is 'PL'.
TEST_F(LookupControlTest, FreeingTheLookupDatasetOrTheControlInLookupModeIsClean) {
    auto kraje = std::make_unique<TMemoryDataSet>();
    kraje->FieldDefs().Add("KOD", ftString, 2);
    kraje->FieldDefs().Add("NAZWA", ftString, 20);
    kraje->Open();
    kraje->AppendRecord({QString("PL"), QString("Polska")});
    TMemoryDataSet adresy;
    adresy.FieldDefs().Add("KRAJ", ftString, 2);
    adresy.AddField("KRAJ", ftString, 2);
    TField& nazwa = adresy.AddField("KRAJ_NAZWA", ftString, 20, fkLookup);
    nazwa.SetKeyFields("KRAJ");
    nazwa.SetLookupDataSet(kraje.get());
    nazwa.SetLookupKeyFields("KOD");
    nazwa.SetLookupResultField("NAZWA");
    adresy.Open();
    adresy.AppendRecord({QString("PL")});
    auto adresySource = std::make_unique<TDataSource>();
    adresySource->SetDataSet(&adresy);

    auto lookup = std::make_unique<TTestLookup>();
    lookup->SetDataSource(adresySource.get());
    lookup->SetDataFieldName("KRAJ_NAZWA");
    ASSERT_TRUE(lookup->ListActive());
    EXPECT_EQ(lookup->KeyValue(), QString("PL"));

    // Freeing the lookup dataset deactivates the list and makes the value not editable. The lookup
    // field then reads null.
    kraje.reset();
    EXPECT_FALSE(lookup->ListActive());
    EXPECT_EQ(lookup->ListDataSet(), nullptr);
    EXPECT_FALSE(lookup->IsValueEditable());
    adresy.Last();
    EXPECT_TRUE(VarIsNull(adresy.FieldByName("KRAJ_NAZWA")->Value()));

    // The control goes first, then its data source: neither reaches the other afterwards.
    lookup.reset();
    adresySource.reset();
    adresy.Close();
}

// Gaining focus empties the search text, but losing it does not. 'b' typed while unfocused is
// cleared by SetFocus, and 'b' typed while focused survives the move to elsewhere.
TEST_F(LookupControlTest, TheFocusEmptiesTheSearchAndTheBoundFieldsRequestIsAnswered) {
    ListCustomers(*control);
    QWidget elsewhere(&form);
    elsewhere.setFocusPolicy(Qt::StrongFocus);
    elsewhere.show();
    elsewhere.setFocus();
    TFixedTickCount ticks(1000);
    control->SearchByTypedChar(u'b');
    ASSERT_EQ(control->SearchText(), "b");
    control->SetFocus();
    EXPECT_TRUE(control->SearchText().isEmpty());
    control->SearchByTypedChar(u'b');
    elsewhere.setFocus();
    EXPECT_FALSE(control->Focused());
    EXPECT_EQ(control->SearchText(), "b");

    control->SetDataSource(&zamowieniaSource);
    control->SetDataFieldName("KLIENT");
    // A field's FocusControl focuses the control only for the field it is bound to: NR leaves the
    // focus where it is, KLIENT takes it to the control.
    zamowienia.FieldByName("NR")->FocusControl();
    EXPECT_FALSE(control->Focused());
    zamowienia.FieldByName("KLIENT")->FocusControl();
    EXPECT_TRUE(control->Focused());
}

// Goes to the last record of a data source's dataset.
class LastRecordAction : public TBasicAction {
public:
    // Accepts only data sources, so it is handled only when the control passes its data source as
    // the target.
    bool HandlesTarget(TComponent* target) override {
        return dynamic_cast<TDataSource*>(target) != nullptr;
    }
    void ExecuteTarget(TComponent* target) override {
        static_cast<TDataSource*>(target)->DataSet()->Last();
    }
    // Counts update calls, so the test can check that UpdateAction reached the action exactly
    // once.
    void UpdateTarget(TComponent*) override { ++updates; }
    int updates = 0;
};

// With no data source the action is not handled. With zamowieniaSource it moves zamowienia to
// order 2, and UpdateAction is passed on as well.
TEST_F(LookupControlTest, ActionsAimedAtTheControlReachItsDataSource) {
    LastRecordAction action;
    EXPECT_FALSE(control->ExecuteAction(&action));
    control->SetDataSource(&zamowieniaSource);
    EXPECT_TRUE(control->ExecuteAction(&action));
    EXPECT_EQ(zamowienia.FieldByName("NR")->Value(), 2);
    EXPECT_TRUE(control->UpdateAction(&action));
    EXPECT_EQ(action.updates, 1);
}

// TKDBEditLiczba is bound to the same field and closes the dataset from OnChange while the choice
// is written. The choice then ends with only the before entry logged and no after event, paint,
// click or error, and once reopened, KLIENT reads 2.
TEST_F(LookupControlTest, AHandlerThatTheWriteSetsOffAndThatClosesTheDatasetEndsTheChoiceQuietly) {
    const auto lookup = LookupWithHandler(zamowieniaSource, "KLIENT", [](TTestLookup&) {});
    // Another control on the same field, whose program closes the dataset on its change.
    auto* edit = new TKDBEditLiczba(nullptr, &form);
    edit->SetDataSource(&zamowieniaSource);
    edit->SetDataField("KLIENT");
    edit->OnChange = [this](QObject*) {
        if (zamowienia.State() == dsEdit)
            zamowienia.Close();
    };
    lookup->ChooseKeyValue(4);
    EXPECT_EQ(lookup->log, QStringList{"before 2>4"});
    EXPECT_FALSE(zamowienia.Active());
    zamowienia.Open();
    EXPECT_EQ(Klient(), 2);
}

} // namespace
