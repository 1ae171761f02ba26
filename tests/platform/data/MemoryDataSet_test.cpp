/*
 * Runs the in-memory dataset under gtest through three fixtures: five goods for moving, editing,
 * state checks, field search, Locate, own and calculated fields, automatic numbers and keys; order
 * lines whose lookup field takes a name from those goods; and orders with order lines as their
 * detail. SetUp builds each fixture anew for every TEST_F, so tests share no state. Many tests run
 * a table of steps or cases in a loop, with SCOPED_TRACE naming the failing one; some steps carry
 * the cursor over to the next one. Errors are compared as message text through DatabaseErrorOf.
 * ShownField binds a TFieldDataLink to a field to record what a control would show.
 */
#include "platform/data/MemoryDataSet.h"

#include "platform/data/DataSource.h"
#include "platform/data/FieldDataLink.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/DatabaseErrorOf.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

// Five goods, ID 1 to 5, named T1 to T5, priced 1.5 times their ID.
class MemoryDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name makes errors from this dataset begin with "Towary: ", which several expected
        // messages depend on.
        data.SetName("Towary");
        data.FieldDefs().Add("ID", ftInteger);
        // The size of 10 is what makes a longer Locate key on NAZWA fail in the Locate test.
        data.FieldDefs().Add("NAZWA", ftString, 10);
        data.FieldDefs().Add("CENA", ftFloat);
        data.Open();
        for (int id = 1; id <= 5; ++id)
            data.AppendRecord({id, QString("T%1").arg(id), id * 1.5});
        // AppendRecord leaves the cursor on the record it added, so First is needed for tests that
        // start on ID 1 with Bof set.
        data.First();
    }

    // Both helpers look the field up again on every call, because a field made from the
    // definitions is freed when the dataset closes.
    int Id() const { return data.FieldByName("ID")->Value().toInt(); }
    TField& Name() const { return *data.FieldByName("NAZWA"); }

    TMemoryDataSet data;
};

// The steps run in order on one cursor, each starting where the last left off. `moved` is what
// MoveBy returns: the distance really moved, cut short at either end; e.g. "far back" from ID 5 by
// -10 moves only -4, onto ID 1, and sets Bof. The Last and First lambdas return 0 through the
// comma operator, since those calls return nothing.
TEST_F(MemoryDataSetTest, MovesStopAtBothEndsAndSetBofAndEof) {
    struct Step {
        const char* name;
        std::function<int(TDataSet&)> move;
        int moved;
        int id;
        bool bof;
        bool eof;
    } const steps[] = {
        {"next", [](TDataSet& d) { return d.MoveBy(1); }, 1, 2, false, false},
        {"prior", [](TDataSet& d) { return d.MoveBy(-1); }, -1, 1, false, false},
        {"prior at the first", [](TDataSet& d) { return d.MoveBy(-1); }, 0, 1, true, false},
        {"prior at bof", [](TDataSet& d) { return d.MoveBy(-1); }, 0, 1, true, false},
        {"last", [](TDataSet& d) { return d.Last(), 0; }, 0, 5, false, true},
        {"next at eof", [](TDataSet& d) { return d.MoveBy(1); }, 0, 5, false, true},
        {"back", [](TDataSet& d) { return d.MoveBy(-1); }, -1, 4, false, false},
        {"onto the last", [](TDataSet& d) { return d.MoveBy(1); }, 1, 5, false, false},
        {"past the last", [](TDataSet& d) { return d.MoveBy(1); }, 0, 5, false, true},
        {"far back", [](TDataSet& d) { return d.MoveBy(-10); }, -4, 1, true, false},
        {"by two", [](TDataSet& d) { return d.MoveBy(2); }, 2, 3, false, false},
        {"far on", [](TDataSet& d) { return d.MoveBy(10); }, 2, 5, false, true},
        {"first", [](TDataSet& d) { return d.First(), 0; }, 0, 1, true, false},
    };
    // Bof is already set after SetUp's First, before any move is tried.
    EXPECT_TRUE(data.Bof());
    EXPECT_EQ(data.RecordCount(), 5);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.move(data), step.moved);
        EXPECT_EQ(Id(), step.id);
        // Reaching an end does not set the flag; only a move that tries to go past it does:
        // "prior" onto ID 1 and "onto the last" onto ID 5 both leave the flags false.
        EXPECT_EQ(data.Bof(), step.bof);
        EXPECT_EQ(data.Eof(), step.eof);
    }
}

// An open dataset with no records is at both ends at once, and MoveBy moves nowhere.
TEST_F(MemoryDataSetTest, AnEmptyDatasetIsAtBothEnds) {
    TMemoryDataSet empty;
    empty.FieldDefs().Add("ID", ftInteger);
    empty.Open();
    EXPECT_TRUE(empty.Bof());
    EXPECT_TRUE(empty.Eof());
    EXPECT_EQ(empty.MoveBy(1), 0);
    empty.Last();
    EXPECT_TRUE(empty.Bof());
    EXPECT_TRUE(empty.FieldByName("ID")->IsNull());
    // No "Towary: " prefix here, since this dataset was never given a name.
    EXPECT_EQ(DatabaseErrorOf([&] { empty.Delete(); }),
              "Cannot perform this operation on an empty dataset");
    // With no record to edit, Edit starts an insert instead of an edit.
    empty.Edit();
    EXPECT_EQ(empty.State(), dsInsert);
}

TEST_F(MemoryDataSetTest, EditInsertAppendPostCancelAndDelete) {
    // The cursor is now on ID 2, named T2, which the checks below rely on.
    data.Next();
    data.Edit();
    EXPECT_EQ(data.State(), dsEdit);
    Name().SetText("Zmiana");
    EXPECT_TRUE(data.Modified());
    data.Cancel();
    EXPECT_EQ(data.State(), dsBrowse);
    EXPECT_EQ(Name().Text(), "T2");

    data.Edit();
    Name().SetText("Zmiana");
    data.Post();
    EXPECT_EQ(Name().Text(), "Zmiana");
    // Post clears Modified, as Cancel threw the change away above.
    EXPECT_FALSE(data.Modified());

    // Insert puts the new record before the current one; Cancel goes back to that one.
    data.Insert();
    EXPECT_EQ(data.State(), dsInsert);
    EXPECT_TRUE(Name().IsNull());
    data.Cancel();
    EXPECT_EQ(Id(), 2);
    EXPECT_EQ(data.RecordCount(), 5);
    // The new record ID 10 sits before ID 2, so the order is now 1, 10, 2, 3, 4, 5 and Next from
    // it returns to ID 2.
    data.Insert();
    data.FieldByName("ID")->SetValue(10);
    data.Post();
    EXPECT_EQ(Id(), 10);
    data.Next();
    EXPECT_EQ(Id(), 2);

    // Append adds at the end wherever the cursor is, so ID 11 is the last record and MoveBy(1)
    // from it moves 0; 5 records plus IDs 10 and 11 make 7.
    data.Append();
    data.FieldByName("ID")->SetValue(11);
    data.Post();
    EXPECT_TRUE(data.Locate("ID", 11));
    EXPECT_EQ(data.MoveBy(1), 0);
    EXPECT_EQ(data.RecordCount(), 7);

    // Deleting the last record goes to the one before; another, to the next one.
    data.Delete();
    // From ID 11, the last, the cursor falls back to ID 5; deleting ID 1, the first, moves it on
    // to ID 10, leaving 5 records.
    EXPECT_EQ(Id(), 5);
    data.First();
    data.Delete();
    EXPECT_EQ(Id(), 10);
    EXPECT_EQ(data.RecordCount(), 5);
}

// Moving off a record in edit with a change posts it first, so the state is back to browse and
// Prior finds "Nowa" stored.
TEST_F(MemoryDataSetTest, MovingPostsAModifiedRecordAndDropsAnUnmodifiedOne) {
    data.Edit();
    Name().SetText("Nowa");
    data.Next();
    EXPECT_EQ(data.State(), dsBrowse);
    data.Prior();
    EXPECT_EQ(Name().Text(), "Nowa");

    // An appended record left untouched is dropped by the move, so the count stays at 5.
    data.Append();
    data.Next();
    EXPECT_EQ(data.RecordCount(), 5);

    // Closing drops what was not posted; the records stay for the next opening.
    data.Edit();
    // The change to "Inna" is never posted: Close throws it away, while the posted "Nowa" is kept
    // across the reopening.
    Name().SetText("Inna");
    data.Close();
    data.Open();
    EXPECT_EQ(Name().Text(), "Nowa");
    EXPECT_EQ(data.RecordCount(), 5);
}

// In browse, Post and writing a field are refused; AddField is refused while open. After Close
// every listed call, even the read-only RecordCount and Locate, fails with the closed-dataset
// message.
TEST_F(MemoryDataSetTest, OperationsInTheWrongStateAreRefused) {
    EXPECT_EQ(DatabaseErrorOf([&] { data.Post(); }), "Towary: Dataset not in edit or insert mode");
    EXPECT_EQ(DatabaseErrorOf([&] { Name().SetText("x"); }),
              "Towary: Dataset not in edit or insert mode");
    EXPECT_EQ(DatabaseErrorOf([&] { data.AddField("X", ftInteger); }),
              "Towary: Cannot perform this operation on an open dataset");
    data.Close();
    for (const auto& action : std::initializer_list<std::function<void()>>{
             [&] { data.Edit(); }, [&] { data.Next(); }, [&] { data.Insert(); },
             [&] { data.RecordCount(); }, [&] { data.Locate("ID", 1); }})
        EXPECT_EQ(DatabaseErrorOf(action),
                  "Towary: Cannot perform this operation on a closed dataset");
}

// FindField ignores case and returns null when nothing matches, while FieldByName throws; the
// dataset's name is put before the message only while it has one.
TEST_F(MemoryDataSetTest, FindsFieldsByNameInAnyCase) {
    EXPECT_EQ(data.FindField("nazwa"), &Name());
    EXPECT_EQ(data.FindField("BRAK"), nullptr);
    EXPECT_EQ(DatabaseErrorOf([&] { data.FieldByName("BRAK"); }), "Towary: Field 'BRAK' not found");
    data.SetName("");
    EXPECT_EQ(DatabaseErrorOf([&] { data.FieldByName("BRAK"); }), "Field 'BRAK' not found");

    std::vector<TField*> list;
    // Names are split on ";" and spaces around them ignored; the list follows the string's order,
    // so CENA comes before ID, and the trailing ";" adds nothing.
    data.GetFieldList(list, "CENA; id;");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->FieldName(), "CENA");
    EXPECT_EQ(list[1]->FieldName(), "ID");
    // An empty name between two ";" is looked up as a field and fails, as does an unknown name
    // after good ones.
    EXPECT_EQ(DatabaseErrorOf([&] { data.GetFieldList(list, "ID;;CENA"); }), "Field '' not found");
    EXPECT_EQ(DatabaseErrorOf([&] { data.GetFieldList(list, "ID;CENA;X"); }),
              "Field 'X' not found");
}

TEST_F(MemoryDataSetTest, LocateMatchesExactlyOrByOptions) {
    // Renaming ID 1 to "Kawa" gives the partial-key cases a single record to find.
    data.Edit();
    Name().SetText("Kawa");
    data.Post();
    data.Last();
    struct Case {
        const char* field;
        Variant key;
        TLocateOptions options;
        int id; // 0: not found
    } const cases[] = {
        {"NAZWA", QString("T3"), 0, 3},
        {"NAZWA", QString("t3"), 0, 0},
        {"NAZWA", QString("t3"), loCaseInsensitive, 3},
        {"NAZWA", QString("Ka"), 0, 0},
        {"NAZWA", QString("Ka"), loPartialKey, 1},
        {"NAZWA", QString("kA"), loPartialKey, 0},
        {"NAZWA", QString("kA"), loPartialKey | loCaseInsensitive, 1},
        {"ID", 4, 0, 4},
        {"ID", QString("2"), 0, 2},
        {"ID", 9, 0, 0},
        {"CENA", 6.0, 0, 4},
    };
    // Each case starts from ID 5, so a Locate that finds nothing is seen to leave the cursor where
    // it was (id 0 expects 5). Keys are converted to the field's type: the text "2" finds ID 2,
    // and 6.0 finds ID 4, whose price is 4 × 1.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.key.toString().toStdString());
        data.Locate("ID", 5);
        EXPECT_EQ(data.Locate(c.field, c.key, c.options), c.id != 0);
        EXPECT_EQ(Id(), c.id != 0 ? c.id : 5);
    }
    // An empty text finds a Null value, whatever the field's type.
    data.AppendRecord({Null(), Null(), Null()});
    // The records before the all-Null one hold values in every field, so a Locate from First that
    // lands on a Null ID has found the appended record.
    for (const char* field : {"ID", "NAZWA", "CENA"}) {
        data.First();
        EXPECT_TRUE(data.Locate(field, QString())) << field;
        EXPECT_TRUE(data.FieldByName("ID")->IsNull()) << field;
    }
    // A text that is no number fails conversion for the integer field, a key longer than NAZWA's
    // 10 characters is refused, and two field names with one value are refused.
    EXPECT_THROW(data.Locate("ID", QString("x")), EVariantTypeCastError);
    EXPECT_THROW(data.Locate("NAZWA", QString("far too long")), EDatabaseError);
    EXPECT_THROW(data.Locate("ID;NAZWA", 1), EDatabaseError);
    data.Locate("ID", 5);
    // Lookup gives the result field of the matching record without moving the cursor, which stays
    // on ID 5.
    EXPECT_EQ(data.Lookup("ID", 3, "NAZWA"), QString("T3"));
    EXPECT_EQ(Id(), 5);
}

TEST_F(MemoryDataSetTest, OwnFieldsSurviveClosingAndMadeOnesDoNot) {
    // Fields are held by shared pointers; one made from the definitions at Open is freed by Close,
    // so the weak pointer expires.
    const std::weak_ptr<TField> made = Name().weak_from_this();
    data.Close();
    EXPECT_TRUE(made.expired());

    TMemoryDataSet own;
    own.FieldDefs().Add("ID", ftInteger);
    own.FieldDefs().Add("X", ftString);
    // Once fields are added by hand, Open makes none from the definitions: X is never made and the
    // count is 2, the two added fields.
    TField& id = own.AddField("ID", ftInteger);
    TField& twice = own.AddField("TWICE", ftInteger, 0, fkCalculated);
    own.OnCalcFields = [&](TDataSet&) { twice.SetValue(id.Value().toInt() * 2); };
    own.Open();
    own.AppendRecord({21});
    EXPECT_EQ(own.FieldCount(), 2);
    EXPECT_EQ(own.FindField("X"), nullptr);
    // The calculated field is filled by OnCalcFields: 21 × 2 gives 42; it cannot be written, even
    // in edit.
    EXPECT_EQ(twice.Value(), 42);
    EXPECT_FALSE(twice.CanModify());
    own.Edit();
    EXPECT_THROW(twice.SetValue(1), EDatabaseError);
    own.Cancel();
    own.Close();
    // An added field outlives the closing but, with no record, reads Null and cannot be written;
    // reopening shows the stored 21 again.
    EXPECT_FALSE(id.CanModify());
    EXPECT_TRUE(id.IsNull());
    own.Open();
    EXPECT_EQ(id.Value(), 21);

    TMemoryDataSet wrong;
    wrong.SetName("Zle");
    wrong.FieldDefs().Add("ID", ftString);
    // An added field must match its definition's type, or Open fails and the dataset stays closed.
    wrong.AddField("ID", ftInteger);
    EXPECT_EQ(DatabaseErrorOf([&] { wrong.Open(); }),
              "Zle: Type mismatch for field 'ID', expecting: Integer actual: String");
    wrong.AddField("BRAK", ftInteger);
    // Duplicate names are found regardless of case: "brak" clashes with "BRAK".
    EXPECT_EQ(DatabaseErrorOf([&] { wrong.AddField("brak", ftInteger); }),
              "Zle: Duplicate field name 'brak'");
    EXPECT_FALSE(wrong.Active());
}

TEST_F(MemoryDataSetTest, InternalCalculatedFieldsAreKeptWithThePostedRecord) {
    TMemoryDataSet orders;
    orders.FieldDefs().Add("QTY", ftInteger);
    TField& qty = orders.AddField("QTY", ftInteger);
    // An internal calculated field is computed in dsCalcFields as soon as QTY changes, before the
    // post.
    TField& label = orders.AddField("LABEL", ftString, 20, fkInternalCalc);
    int calculations = 0;
    orders.OnCalcFields = [&](TDataSet& d) {
        ++calculations;
        EXPECT_EQ(d.State(), dsCalcFields);
        label.SetValue(QString("x%1").arg(qty.Value().toInt()));
    };
    orders.Open();
    orders.Append();
    qty.SetValue(3);
    EXPECT_EQ(label.Value(), QString("x3"));
    // After the post its value is kept with the record: reading it runs no calculation, and unlike
    // fkCalculated it can be modified.
    orders.Post();
    calculations = 0;
    EXPECT_EQ(label.Value(), QString("x3"));
    EXPECT_EQ(calculations, 0);
    EXPECT_TRUE(label.CanModify());
}

TEST_F(MemoryDataSetTest, AutoIncrementFieldsNumberNewRecords) {
    TMemoryDataSet numbered;
    numbered.FieldDefs().Add("NR", ftAutoInc);
    numbered.FieldDefs().Add("X", ftString);
    numbered.Open();
    // A Null number is filled in: the first record gets 1, an explicit 7 is kept, and the next
    // Null gets 8, one above the highest held.
    numbered.AppendRecord({Null(), QString("a")});
    numbered.AppendRecord({7, QString("b")});
    numbered.AppendRecord({Null(), QString("c")});
    EXPECT_EQ(numbered.FieldByName("NR")->Value(), 8);
    numbered.First();
    EXPECT_EQ(numbered.FieldByName("NR")->Value(), 1);
}

// The next number stays one above the highest held as records are deleted, renumbered and the
// dataset reopened.
TEST_F(MemoryDataSetTest, AutoIncrementFollowsTheHighestNumberHeld) {
    TMemoryDataSet numbered;
    numbered.FieldDefs().Add("NR", ftAutoInc);
    numbered.Open();
    // The field is made anew by each opening.
    const auto nr = [&]() -> TField& { return *numbered.FieldByName("NR"); };
    // `appended` adds a record with a Null number and returns the number it got, the one each step
    // expects.
    const auto appended = [&] {
        numbered.AppendRecord({Null()});
        return nr().Value().toInt();
    };
    const auto at = [&](int number) { EXPECT_TRUE(numbered.Locate("NR", number)); };
    struct Step {
        const char* name;
        std::function<void()> change;
        int next;
    } const steps[] = {
        {"three appended", [&] { appended(), appended(); }, 3},
        {"the highest deleted", [&] { at(3), numbered.Delete(); }, 3},
        {"a middle one deleted", [&] { at(2), numbered.Delete(); }, 4},
        {"renumbered above", [&] { at(1), numbered.Edit(), nr().SetValue(10), numbered.Post(); },
         11},
        {"the highest gone, the next renumbered below",
         [&] {
             at(11), numbered.Delete();
             at(10), numbered.Edit(), nr().SetValue(2), numbered.Post();
         },
         5},
        {"emptied in edit takes the next",
         [&] {
             at(5), numbered.Edit(), nr().SetValue(Null()), numbered.Post();
             EXPECT_EQ(nr().Value(), 6);
         },
         7},
        {"reopened", [&] { numbered.Close(), numbered.Open(); }, 8},
    };
    // Numbers held after each step: 1,2,3; then 1,2 (next 3); 1,3,4 with 2 gone (next 4); 10,3,4
    // (next 11); 2,3,4 after 11 is deleted and 10 renumbered (next 5); the emptied 5 takes 6 (next
    // 7); after reopening 2,3,4,6,7 (next 8).
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(appended(), step.next);
    }
}

// Past the highest number an integer holds there is no next one: the post is refused, in
// whichever way the record asks for a number, and nothing is stored.
TEST_F(MemoryDataSetTest, AutoIncrementRefusesAPostPastTheHighestNumber) {
    TMemoryDataSet numbered;
    numbered.SetName("Numery");
    numbered.FieldDefs().Add("NR", ftAutoInc);
    numbered.FieldDefs().Add("X", ftString);
    numbered.Open();
    numbered.AppendRecord({5, QString("a")});
    // 2147483647, the largest 32-bit integer, leaves no number for the next record that asks for
    // one.
    numbered.AppendRecord({2147483647, QString("b")});
    TField& nr = *numbered.FieldByName("NR");
    TField& x = *numbered.FieldByName("X");
    struct Case {
        const char* name;
        std::function<void()> change;
        TDataSetState state;
    } const cases[] = {
        {"appended", [&] { numbered.Append(), x.SetText("c"); }, dsInsert},
        {"emptied in edit", [&] { numbered.First(), numbered.Edit(), nr.SetValue(Null()); },
         dsEdit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(DatabaseErrorOf([&] { numbered.Post(); }),
                  "Numery: Field 'NR' has no next number after 2147483647");
        // The refused Post keeps the record in its insert or edit state so Cancel can end it.
        EXPECT_EQ(numbered.State(), c.state);
        numbered.Cancel();
        EXPECT_EQ(numbered.RecordCount(), 2);
        numbered.First();
        EXPECT_EQ(nr.Value(), 5);
        EXPECT_EQ(x.Text(), "a");
        numbered.Last();
        EXPECT_EQ(nr.Value(), 2147483647);
        EXPECT_EQ(x.Text(), "b");
    }
    // The counts were left alone: with the highest gone, the next number follows the one held.
    numbered.Delete();
    // Last put the cursor on the 2147483647 record, which Delete removed; with 5 as the highest
    // left, the next number is 6.
    numbered.AppendRecord({Null(), QString("c")});
    EXPECT_EQ(nr.Value(), 6);
}

TEST_F(MemoryDataSetTest, SetKeyAndGotoKeyFindTheKeysRecord) {
    // SetKey switches to dsSetKey with empty key fields; values written then are the key GotoKey
    // searches for, after which it returns to browse.
    data.SetKey();
    EXPECT_EQ(data.State(), dsSetKey);
    EXPECT_TRUE(Name().IsNull());
    Name().SetText("T4");
    EXPECT_TRUE(data.GotoKey());
    EXPECT_EQ(data.State(), dsBrowse);
    EXPECT_EQ(Id(), 4);
    data.SetKey();
    data.FieldByName("ID")->SetValue(9);
    // A GotoKey that finds nothing returns false and leaves the cursor on ID 4.
    EXPECT_FALSE(data.GotoKey());
    EXPECT_EQ(Id(), 4);
    data.SetKey();
    data.Cancel();
    EXPECT_EQ(Id(), 4);
    EXPECT_FALSE(data.GotoKey());
}

// A lookup field NAZWA_TOWARU of order lines follows the goods through TOWAR.
class LookupTest : public MemoryDataSetTest {
protected:
    void SetUp() override {
        // TOWAR is matched against the goods' ID and NAZWA is returned; the third line's Null key
        // matches nothing, so its lookup reads Null.
        MemoryDataSetTest::SetUp();
        lines.SetName("Pozycje");
        lines.FieldDefs().Add("TOWAR", ftInteger);
        lines.AddField("TOWAR", ftInteger);
        lookup = &lines.AddField("NAZWA_TOWARU", ftString, 10, fkLookup);
        lookup->SetKeyFields("TOWAR");
        lookup->SetLookupDataSet(&data);
        lookup->SetLookupKeyFields("ID");
        lookup->SetLookupResultField("NAZWA");
        lines.Open();
        lines.AppendRecord({2});
        lines.AppendRecord({4});
        lines.AppendRecord({Null()});
        lines.First();
    }

    TMemoryDataSet lines;
    TField* lookup = nullptr;
};

TEST_F(LookupTest, TheValueFollowsTheKeyAndTheLookupDataset) {
    EXPECT_EQ(lookup->Value(), QString("T2"));
    EXPECT_FALSE(lookup->CanModify());
    lines.Next();
    EXPECT_EQ(lookup->Text(), "T4");
    lines.Next();
    EXPECT_TRUE(lookup->IsNull());

    lines.First();
    data.Locate("ID", 2);
    data.Edit();
    Name().SetText("Herbata");
    data.Post();
    // The lookup reads the goods as they are now, so the renamed ID 2 shows at once.
    EXPECT_EQ(lookup->Value(), QString("Herbata"));

    lines.Edit();
    lines.FieldByName("TOWAR")->SetValue(5);
    EXPECT_EQ(lookup->Value(), QString("T5"));
    // A lookup field is never written; Clear instead clears its key field TOWAR.
    EXPECT_EQ(DatabaseErrorOf([&] { lookup->SetValue(QString("T1")); }),
              "Field 'NAZWA_TOWARU' cannot be modified");
    lookup->Clear();
    EXPECT_TRUE(lines.FieldByName("TOWAR")->IsNull());
    lines.Post();
    EXPECT_TRUE(lookup->IsNull());

    // With the goods closed, lookups give Null.
    data.Close();
    lines.Next();
    EXPECT_TRUE(lookup->IsNull());
}

TEST_F(LookupTest, IncompleteLookupsAndAFreedLookupDatasetAreHandled) {
    lines.Close();
    lookup->SetLookupResultField("");
    // Without a result field the lines refuse to open and stay closed.
    EXPECT_EQ(DatabaseErrorOf([&] { lines.Open(); }),
              "Pozycje: Lookup information for field 'NAZWA_TOWARU' is incomplete");
    EXPECT_FALSE(lines.Active());
    lookup->SetLookupResultField("NAZWA");

    auto goods = std::make_unique<TMemoryDataSet>();
    lookup->SetLookupDataSet(goods.get());
    // Freeing the goods dataset clears the lookup's reference to it.
    goods.reset();
    EXPECT_EQ(lookup->LookupDataSet(), nullptr);
}

// Order lines as the detail of orders, linked by their order number.
class MasterDetailTest : public ::testing::Test {
protected:
    void SetUp() override {
        orders.FieldDefs().Add("NR", ftInteger);
        orders.Open();
        for (int nr = 1; nr <= 3; ++nr)
            orders.AppendRecord({nr});
        orders.First();
        ordersSource.SetDataSet(&orders);

        lines.FieldDefs().Add("ZAM", ftInteger);
        lines.FieldDefs().Add("POZ", ftString);
        lines.Open();
        // Stored order: a (order 1), b (2), c (1), d (3); NR matched against ZAM shows order 1's
        // "ac" at first.
        for (const auto& [order, item] : {std::pair{1, "a"}, {2, "b"}, {1, "c"}, {3, "d"}})
            lines.AppendRecord({order, QString(item)});
        lines.SetMasterFields("NR");
        lines.SetDetailFields("ZAM");
        lines.SetMasterSource(&ordersSource);
    }

    // Walks the detail from First to Eof, leaving its cursor at Eof.
    QString Items() {
        QString items;
        for (lines.First(); !lines.Eof(); lines.Next())
            items += lines.FieldByName("POZ")->Text();
        return items;
    }

    TMemoryDataSet orders;
    TDataSource ordersSource;
    TMemoryDataSet lines;
};

TEST_F(MasterDetailTest, TheDetailShowsTheMastersRecordsAndFollowsIt) {
    EXPECT_EQ(Items(), "ac");
    orders.Next();
    EXPECT_EQ(Items(), "b");
    lines.Append();
    // A new detail record takes its ZAM from the master's current NR.
    EXPECT_EQ(lines.FieldByName("ZAM")->Value(), 2);
    lines.FieldByName("POZ")->SetText("e");
    lines.Post();
    EXPECT_EQ(Items(), "be");
    orders.Close();
    EXPECT_EQ(lines.RecordCount(), 0);
    orders.Open();
    EXPECT_EQ(Items(), "ac");
    lines.SetMasterSource(nullptr);
    // "abecd": the appended e was stored after b, the last record of order 2, not at the end of
    // all records.
    EXPECT_EQ(Items(), "abecd");
}

TEST_F(MasterDetailTest, FreeingTheMastersDataSourceShowsAllRecordsAsSettingNoneDoes) {
    auto master = std::make_unique<TDataSource>();
    master->SetDataSet(&orders);
    lines.SetMasterSource(master.get());
    EXPECT_EQ(Items(), "ac");
    master.reset();
    // Freeing the data source clears the detail's master source, as setting none does.
    EXPECT_EQ(lines.MasterSource(), nullptr);
    EXPECT_EQ(Items(), "abcd");
}

// Taking the master source away shows every record, and giving one that is inactive shows none,
// at once, whichever way the master is inactive.
TEST_F(MasterDetailTest, AnInactiveMastersSourceTakenOrGivenShowsTheRightRecordsAtOnce) {
    struct Way {
        const char* name;
        std::function<void(bool)> setActive;
    } const ways[] = {
        {"closed", [&](bool active) { orders.SetActive(active); }},
        {"its data source disabled", [&](bool active) { ordersSource.SetEnabled(active); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Either way leaves the master inactive, and the detail empties at once.
        way.setActive(false);
        EXPECT_EQ(lines.RecordCount(), 0);
        lines.SetMasterSource(nullptr);
        EXPECT_EQ(Items(), "abcd");
        lines.SetMasterSource(&ordersSource);
        EXPECT_EQ(lines.RecordCount(), 0);
        way.setActive(true);
        EXPECT_EQ(Items(), "ac");
    }
}

// A master closed while its controls are disabled is inactive to the detail at once: whatever
// the detail does meanwhile, it shows no record, gives new records no master values and reads
// none of the master's fields, and it follows the master again as soon as that opens.
TEST_F(MasterDetailTest, AMasterClosedWhileItsControlsAreDisabledIsInactive) {
    TField& order = *lines.FieldByName("ZAM");
    TField& item = *lines.FieldByName("POZ");
    struct Case {
        const char* name;
        std::function<void()> meanwhile;
    } const cases[] = {
        {"nothing", [] {}},
        {"an edit posted", [&] { lines.Edit(), item.SetText("x"), lines.Post(); }},
        {"a record appended",
         [&] {
             lines.Append();
             EXPECT_TRUE(order.IsNull());
             item.SetText("y");
             lines.Post();
         }},
        {"the empty detail's delete refused",
         [&] {
             EXPECT_EQ(DatabaseErrorOf([&] { lines.Delete(); }),
                       "Cannot perform this operation on an empty dataset");
         }},
        {"the detail reopened", [&] { lines.Close(), lines.Open(); }},
        {"the master source taken and given",
         [&] {
             lines.SetMasterSource(nullptr);
             // Six records: a, b, c, d and the two added by earlier cases; the edit on the empty
             // detail became an insert.
             EXPECT_EQ(lines.RecordCount(), 6);
             lines.SetMasterSource(&ordersSource);
         }},
        {"the detail fields set", [&] { lines.SetDetailFields("ZAM"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        orders.DisableControls();
        orders.Close();
        EXPECT_EQ(lines.RecordCount(), 0);
        c.meanwhile();
        EXPECT_TRUE(lines.Active());
        EXPECT_EQ(lines.RecordCount(), 0);
        orders.Open();
        // Reopening the master is followed before the controls are enabled again.
        EXPECT_EQ(Items(), "ac");
        orders.EnableControls();
        EXPECT_EQ(Items(), "ac");
    }
    lines.SetMasterSource(nullptr);
    // x and y were stored with a Null ZAM, so they show only once the master source is gone.
    EXPECT_EQ(Items(), "abcdxy");
}

// A master without a current record (empty, or inserting one that has no key yet) matches no
// detail record, not even those whose key is Null: Null equals nothing.
TEST_F(MasterDetailTest, AMasterWithoutACurrentRecordMatchesNoDetailRecord) {
    lines.Append();
    lines.FieldByName("ZAM")->Clear();
    lines.FieldByName("POZ")->SetText("n");
    lines.Post();
    EXPECT_EQ(Items(), "ac");
    // An appended master record has no key yet, so no detail record shows, the one with a Null ZAM
    // included.
    orders.Append();
    EXPECT_EQ(lines.RecordCount(), 0);
    orders.FieldByName("NR")->SetValue(2);
    EXPECT_EQ(Items(), "b");
    // Cancel leaves the master on its last record, order 3, whose only line is d.
    orders.Cancel();
    EXPECT_EQ(Items(), "d");
    while (orders.RecordCount() > 0)
        orders.Delete();
    EXPECT_EQ(lines.RecordCount(), 0);
    lines.SetMasterSource(nullptr);
    // n was stored after c, the last record of order 1 that was shown when it was added.
    EXPECT_EQ(Items(), "abcnd");
}

// A control on a dataset's field through the platform's field link: it shows the field's text
// and writes `typed` back when it is modified.
class ShownField {
public:
    ShownField(TDataSource& source, const QString& fieldName) {
        // Handlers are set before binding so the first data change is recorded; "-" shows that the
        // link has no field.
        link.OnDataChange = [this](TDataLink*) {
            shown = link.Field() ? link.Field()->Text() : QString("-");
        };
        // Writes `typed` into the field when the link was marked modified and the record is saved.
        link.OnUpdateData = [this](TDataLink*) { link.Field()->SetText(typed); };
        link.SetDataSource(&source);
        link.SetFieldName(fieldName);
    }

    QString shown;
    QString typed;
    TFieldDataLink link; // last: freed first, it still shows
};

// 25 characters, more than the 20 that the expected message says POZ holds, so any save of it
// fails.
const QString TooLong = QStringLiteral("far too long for the item");
const QString TooLongError = QStringLiteral(
    "'far too long for the item' is too long for field 'POZ', which holds 20 characters");

// The master is closed (to be loaded again) while its detail holds an edit that the control's
// write spoils: the closing is done and every link hears it, also while the master's controls are
// disabled; the detail drops the record it could not save, and the save's error is shown. No
// control keeps a field that went with the closing.
TEST_F(MasterDetailTest, AMasterClosedOverADetailsRefusedSaveIsClosedForEveryLink) {
    TDataSource linesSource;
    linesSource.SetDataSet(&lines);
    ShownField item(linesSource, "POZ");
    ShownField order(ordersSource, "NR");
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "controls disabled" : "controls enabled");
        orders.First();
        // Order 2 is current, so the detail edits b.
        orders.Next();
        if (disabled)
            orders.DisableControls();
        lines.Edit();
        item.typed = TooLong;
        item.link.Modified();
        // Closing the master saves the detail's edit, which fails; the master is closed all the
        // same and the error passes on.
        EXPECT_EQ(DatabaseErrorOf([&] { orders.Close(); }), TooLongError);
        EXPECT_FALSE(orders.Active());
        EXPECT_EQ(lines.State(), dsBrowse);
        EXPECT_EQ(lines.RecordCount(), 0);
        // The item link still has its field but the emptied detail shows nothing.
        EXPECT_EQ(item.shown, "");
        if (!disabled) {
            EXPECT_EQ(order.link.Field(), nullptr);
            EXPECT_EQ(order.shown, "-");
        }

        orders.Open();
        orders.Next();
        if (disabled)
            orders.EnableControls();
        EXPECT_EQ(order.shown, "2");
        EXPECT_EQ(Items(), "b");
        // b is shown unchanged: the too-long text was never stored.
        EXPECT_EQ(item.shown, "b");
    }
}

// A master that goes on without waiting for its detail: every link hears it, and the detail
// follows, dropping the record it could not save (never storing it with another master's key);
// the save's failure passes on where it can.
TEST_F(MasterDetailTest, ADetailThatCannotSaveDropsItsRecordToFollowItsMaster) {
    // Held on the heap so the last way can free it.
    auto masterSource = std::make_unique<TDataSource>();
    masterSource->SetDataSet(&orders);
    lines.SetMasterSource(masterSource.get());
    TDataSource linesSource;
    linesSource.SetDataSet(&lines);
    ShownField item(linesSource, "POZ");
    ShownField order(*masterSource, "NR");
    struct Way {
        const char* name;
        std::function<void()> goOn;
        QString error;
        QString items; // the detail's records then
        QString order; // what the master's control shows then
    } const ways[] = {
        {"the master's data source disabled", [&] { masterSource->SetEnabled(false); },
         TooLongError, "", "-"},
        {"the master's key edited", [&] { orders.FieldByName("NR")->SetValue(3); }, TooLongError,
         "d", "3"},
        {"the master's data source freed", [&] { masterSource.reset(); }, "no error", "abcd", "-"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        orders.Edit();
        lines.Edit();
        item.typed = TooLong;
        item.link.Modified();
        // Editing the key to 3 moves the detail to d without storing b under 3; freeing the source
        // raises nothing, and all four records remain.
        EXPECT_EQ(DatabaseErrorOf(way.goOn), way.error);
        EXPECT_EQ(lines.State(), dsBrowse);
        EXPECT_EQ(order.shown, way.order);
        EXPECT_EQ(Items(), way.items);
        if (masterSource) {
            // Restores the master's key and source, so each way starts from order 1 again.
            masterSource->SetEnabled(true);
            orders.Cancel();
            EXPECT_EQ(Items(), "ac");
        }
    }
}

// Freed, a master cannot pass a failure on: the detail drops the record it could not save and
// shows none, its master's data source being inactive; nothing of the edit was stored.
TEST_F(MasterDetailTest, AMasterFreedOverADetailsRefusedSaveLeavesTheDetailWhole) {
    auto master = std::make_unique<TMemoryDataSet>();
    master->FieldDefs().Add("NR", ftInteger);
    master->Open();
    // The only order is 3, so the detail edits d.
    master->AppendRecord({3});
    TDataSource masterSource;
    masterSource.SetDataSet(master.get());
    lines.SetMasterSource(&masterSource);
    TDataSource linesSource;
    linesSource.SetDataSet(&lines);
    ShownField item(linesSource, "POZ");
    lines.Edit();
    item.typed = TooLong;
    item.link.Modified();
    // Freeing the master gives no place to report the failed save; the detail is left in browse
    // with no records.
    master.reset();
    EXPECT_EQ(lines.State(), dsBrowse);
    EXPECT_EQ(lines.RecordCount(), 0);
    lines.SetMasterSource(nullptr);
    // d is unchanged among all four records.
    EXPECT_EQ(Items(), "abcd");
}

// A control's handler that fails as the master closes: the closing is done all the same and
// every other link hears it, so none is left on the fields that went; the failure passes on.
TEST_F(MasterDetailTest, AHandlerFailingOnTheClosingLeavesNoLinkBehind) {
    ShownField order(ordersSource, "NR");
    ShownField failing(ordersSource, "NR");
    bool failed = false;
    failing.link.OnDataChange = [&](TDataLink*) {
        // std::exchange lets the handler throw only once, on losing its field, so the reopening
        // below runs normally.
        if (!failing.link.Field() && !std::exchange(failed, true))
            throw EDatabaseError("refused");
    };
    EXPECT_EQ(DatabaseErrorOf([&] { orders.Close(); }), "refused");
    EXPECT_FALSE(orders.Active());
    // The other link on the same field still hears the closing and lets go of its field.
    EXPECT_EQ(order.link.Field(), nullptr);
    EXPECT_EQ(order.shown, "-");
    EXPECT_EQ(lines.RecordCount(), 0);
    orders.Open();
    orders.Next();
    EXPECT_EQ(order.shown, "2");
    EXPECT_EQ(Items(), "b");
}

TEST_F(MasterDetailTest, LinkedDatasetsAreKnownAndCirclesRefused) {
    TDataSource linesSource;
    linesSource.SetDataSet(&lines);
    // A dataset counts as linked to its own source and to the source of any detail that uses it as
    // master.
    EXPECT_TRUE(lines.IsLinkedTo(&linesSource));
    EXPECT_FALSE(lines.IsLinkedTo(&ordersSource));
    EXPECT_TRUE(orders.IsLinkedTo(&linesSource));
    EXPECT_TRUE(orders.IsLinkedTo(&ordersSource));
    EXPECT_TRUE(ordersSource.IsLinkedTo(&lines));
    EXPECT_FALSE(linesSource.IsLinkedTo(&orders));

    try {
        // Making orders a detail of its own detail would form a circle, so it is refused.
        orders.SetMasterSource(&linesSource);
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Circular datalinks are not allowed");
    }
    TMemoryDataSet third;
    TDataSource thirdSource;
    third.SetMasterSource(&linesSource);
    lines.SetMasterSource(nullptr);
    lines.SetMasterSource(&thirdSource);
    // third's master is lines and lines' master is thirdSource, so binding third to thirdSource
    // would close a circle; it is refused and thirdSource keeps no dataset.
    EXPECT_THROW(thirdSource.SetDataSet(&third), EDatabaseError);
    EXPECT_EQ(thirdSource.DataSet(), nullptr);
}

} // namespace

// Inserting, appending, editing out of the view and deleting in the detail keep every record in
// its place among all of them, those of other masters included.
TEST_F(MasterDetailTest, ChangesInTheDetailKeepTheOrderOfAllRecords) {
    const auto add = [&](bool append, const char* item) {
        // Insert goes before the current record, Append after the master's last one; Post fills
        // ZAM from the master.
        append ? lines.Append() : lines.Insert();
        lines.FieldByName("POZ")->SetText(item);
        lines.Post();
    };
    struct Step {
        const char* name;
        std::function<void()> change;
        QString shown;
    } const steps[] = {
        {"inserted before c", [&] { lines.Last(), add(false, "x"); }, "axc"},
        {"appended", [&] { add(true, "y"); }, "axcy"},
        {"c moved to order 2",
         [&] {
             lines.Locate("POZ", QString("c"));
             lines.Edit();
             lines.FieldByName("ZAM")->SetValue(2);
             lines.Post();
         },
         "axy"},
        {"a deleted", [&] { lines.First(), lines.Delete(); }, "xy"},
        {"order 2", [&] { orders.Next(); }, "bc"},
        {"inserted before b", [&] { lines.First(), add(false, "z"); }, "zbc"},
        {"all", [&] { lines.SetMasterSource(nullptr); }, "zbxcyd"},
    };
    // c, moved to order 2, keeps its place among all records, so order 2 shows it after b and the
    // final order is z, b, x, c, y, d.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(Items(), step.shown);
    }
}
