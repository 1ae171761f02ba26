/*
 * Tests bookmarks on TMemoryDataSet: a bookmark keeps leading to its own record through moves,
 * edits, reloads, inserts and master filtering, and stops being valid once that record is deleted,
 * cancelled or hidden. The BookmarkTest fixture builds a named five-record dataset, and its
 * helpers collect the bookmarks of every record and turn a list of bookmarks back into record
 * names. Record-level tests use the fixture; the master-detail and random-sequence tests build
 * their own datasets. The sequence test checks the dataset after every step against a model of
 * which records are alive and shown.
 */
#include "platform/data/DataLink.h"
#include "platform/data/DataSource.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtl/Exceptions.h"
#include "tests/support/DatabaseErrorOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Five goods, ID 1 to 5, named T1 to T5.
class BookmarkTest : public ::testing::Test {
protected:
    // Runs before every test and leaves the cursor on T1.
    void SetUp() override {
        // The name appears as the prefix of this dataset's database errors ("Towary: Record not
        // found"); the unnamed datasets further down raise the bare message.
        data.SetName("Towary");
        data.FieldDefs().Add("ID", ftInteger);
        data.FieldDefs().Add("NAZWA", ftString, 10);
        data.Open();
        for (int id = 1; id <= 5; ++id)
            data.AppendRecord({id, QString("T%1").arg(id)});
        data.First();
    }

    QString Name() const { return data.FieldByName("NAZWA")->Text(); }
    // The bookmarks of the records in their order.
    std::vector<TBookmark> All() {
        std::vector<TBookmark> marks;
        for (data.First(); !data.Eof(); data.Next())
            marks.push_back(data.GetBookmark());
        return marks;
    }
    // Where each bookmark leads, "-" for one that is not valid.
    QString Names(const std::vector<TBookmark>& marks) {
        QString names;
        for (const TBookmark& mark : marks) {
            // Checked first because GotoBookmark on a bookmark that is not valid raises "Record
            // not found".
            if (data.BookmarkValid(mark)) {
                data.GotoBookmark(mark);
                names += Name();
            } else {
                names += "-";
            }
            names += " ";
        }
        return names.trimmed();
    }

    TMemoryDataSet data;
};

TEST_F(BookmarkTest, ABookmarkStaysWithItsRecordThroughMovesEditsAndAReload) {
    // Taken once before any change; every step below is judged against these same five bookmarks.
    const std::vector<TBookmark> marks = All();
    // All 25 pairs are compared: only a bookmark compared with itself may give 0.
    for (std::size_t i = 0; i < marks.size(); ++i)
        for (std::size_t j = 0; j < marks.size(); ++j)
            EXPECT_EQ(data.CompareBookmarks(marks[i], marks[j]) == 0, i == j) << i << " " << j;
    // The changes are cumulative, each applied to the state the previous one left. `names` is what
    // Names(marks) must give afterwards.
    struct Step {
        const char* name;
        std::function<void()> change;
        QString names;
    } const steps[] = {
        {"moves", [&] { data.Last(), data.MoveBy(-3); }, "T1 T2 T3 T4 T5"},
        {"every field of T3 edited",
         [&] {
             data.Locate("ID", 3);
             data.Edit();
             // The key field changes too (3 to 30), so the bookmark must not depend on field
             // values.
             data.FieldByName("ID")->SetValue(30);
             data.FieldByName("NAZWA")->SetText("X3");
             data.Post();
         },
         "T1 T2 X3 T4 T5"},
        {"closed and opened", [&] { data.Close(), data.Open(); }, "T1 T2 X3 T4 T5"},
        {"a record inserted before T2",
         [&] {
             data.Locate("ID", 2);
             data.Insert();
             // The new record's bookmark is not among marks, so the expected names stay the same.
             data.FieldByName("ID")->SetValue(9);
             data.Post();
         },
         "T1 T2 X3 T4 T5"},
        {"T4 deleted", [&] { data.Locate("ID", 4), data.Delete(); }, "T1 T2 X3 - T5"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(Names(marks), step.names);
    }
    // A default-constructed bookmark leads nowhere.
    EXPECT_FALSE(data.BookmarkValid(TBookmark()));
    data.Close();
    // Closing invalidates even bookmarks that were valid before.
    EXPECT_FALSE(data.BookmarkValid(marks[0]));
    EXPECT_TRUE(data.GetBookmark().Empty());
}

TEST_F(BookmarkTest, ARecordBeingInsertedHasItsOwnBookmarkAndKeepsItWhenPosted) {
    TDataSource source;
    source.SetDataSet(&data);
    TDataLink link;
    // Ten rows is more than the six records the dataset holds at most here, so the link's window
    // holds every record, including the pending one.
    link.SetBufferCount(10);
    link.SetDataSource(&source);
    std::vector<TBookmark> marks = All();
    data.Locate("ID", 3);
    data.Edit();
    // Editing does not give the record a new bookmark.
    EXPECT_EQ(data.GetBookmark(), marks[2]); // editing is the same record
    data.Cancel();

    // The insert pass runs first; its posted record is the sixth record that the append pass sees.
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "appended" : "inserted");
        std::vector<TBookmark> expected = All();
        data.Locate("ID", 3);
        // Insert places the pending record before T3, which is index 2. Append places it at the
        // end.
        append ? data.Append() : data.Insert();
        const TBookmark added = data.GetBookmark();
        EXPECT_FALSE(added.Empty());
        for (const TBookmark& mark : marks)
            EXPECT_NE(data.CompareBookmarks(added, mark), 0);
        EXPECT_TRUE(data.BookmarkValid(added));
        // The rows a control shows keep their bookmarks while it is pending among them.
        std::vector<TBookmark> rows;
        for (int row = 0; row < link.RecordCount(); ++row) {
            // Setting the link's active row makes that row's record current in the dataset, so
            // GetBookmark reads that row's bookmark.
            link.SetActiveRecord(row);
            rows.push_back(data.GetBookmark());
        }
        // For Insert this is before T3 at index 2. For Append it is at the end, after the record
        // inserted in the first pass.
        expected.insert(append ? expected.end() : expected.begin() + 2, added);
        EXPECT_EQ(rows, expected);
        data.FieldByName("NAZWA")->SetText(append ? "A" : "I");
        data.Post();
        // Posting keeps the bookmark the pending record already had.
        EXPECT_EQ(data.GetBookmark(), added);
        data.First();
        data.GotoBookmark(added);
        EXPECT_EQ(Name(), append ? "A" : "I");
        marks.push_back(added);
    }
    EXPECT_EQ(Names(marks), "T1 T2 T3 T4 T5 I A");

    // A record whose insert is cancelled never was.
    data.Locate("ID", 2);
    data.Insert();
    const TBookmark dropped = data.GetBookmark();
    data.Cancel();
    // A cancelled insert's bookmark is invalid, not a mark to some other record.
    EXPECT_FALSE(data.BookmarkValid(dropped));
    data.Locate("ID", 4);
    // The failed jump raises the dataset's named error and leaves the cursor where Locate put it,
    // on T4.
    EXPECT_EQ(DatabaseErrorOf([&] { data.GotoBookmark(dropped); }), "Towary: Record not found");
    EXPECT_EQ(Name(), "T4");
}

TEST_F(BookmarkTest, NoDatasetTakesAnothersBookmarks) {
    TMemoryDataSet copy;
    copy.FieldDefs().Add("ID", ftInteger);
    copy.Open();
    for (int id = 1; id <= 5; ++id)
        copy.AppendRecord({id});
    // The copy has records with the same IDs, yet none of the fixture's bookmarks are valid in it.
    for (const TBookmark& mark : All())
        EXPECT_FALSE(copy.BookmarkValid(mark));
    // Nor does an empty one have a record to mark.
    TMemoryDataSet empty;
    empty.FieldDefs().Add("ID", ftInteger);
    empty.Open();
    // No record means no current bookmark.
    EXPECT_TRUE(empty.GetBookmark().Empty());
}

TEST(BookmarkDetail, ARecordHiddenByItsMastersFilterIsValidAgainWithTheSameBookmark) {
    TMemoryDataSet orders;
    orders.FieldDefs().Add("NR", ftInteger);
    orders.Open();
    orders.AppendRecord({1});
    orders.AppendRecord({2});
    orders.First();
    TDataSource ordersSource;
    ordersSource.SetDataSet(&orders);
    TMemoryDataSet lines;
    lines.FieldDefs().Add("ZAM", ftInteger);
    lines.FieldDefs().Add("POZ", ftString, 5);
    lines.Open();
    // Three lines: a and c belong to order 1, b to order 2.
    for (const auto& [order, item] : {std::pair{1, "a"}, {2, "b"}, {1, "c"}})
        lines.AppendRecord({order, QString(item)});
    lines.SetMasterFields("NR");
    lines.SetDetailFields("ZAM");
    lines.SetMasterSource(&ordersSource);

    // With order 1 current, the shown lines are a and c, so Last lands on c.
    lines.Last();
    const TBookmark c = lines.GetBookmark();
    // Order 2 shows only b, so c's bookmark is hidden and invalid. This dataset has no name, so
    // the error below carries no prefix.
    orders.Next();
    EXPECT_FALSE(lines.BookmarkValid(c));
    EXPECT_EQ(DatabaseErrorOf([&] { lines.GotoBookmark(c); }), "Record not found");
    // Back on order 1, the same bookmark is valid and leads to c again.
    orders.Prior();
    EXPECT_TRUE(lines.BookmarkValid(c));
    lines.First();
    lines.GotoBookmark(c);
    EXPECT_EQ(lines.FieldByName("POZ")->Text(), "c");
    EXPECT_EQ(lines.GetBookmark(), c);
}

// A dataset of records made, edited, deleted, reloaded and filtered by a master in a seeded
// random order, beside a model of which records live and which are shown: after every step each
// living record's bookmark leads to it exactly while it is shown, and no other bookmark is valid.
TEST(BookmarkSequence, EveryBookmarkLeadsToItsRecordExactlyWhileItIsShown) {
    // Model entry for one posted record. `uid` is unique across all records ever made or edited,
    // so a record's UID identifies its model entry.
    struct Record {
        TBookmark mark;
        int uid;
        int group;
    };
    // Twelve fixed seeds, 150 random steps each, with fresh datasets per seed.
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u}) {
        TMemoryDataSet groups;
        groups.FieldDefs().Add("NR", ftInteger);
        groups.Open();
        groups.AppendRecord({1});
        groups.AppendRecord({2});
        groups.First();
        TDataSource groupsSource;
        groupsSource.SetDataSet(&groups);
        TMemoryDataSet data;
        data.FieldDefs().Add("UID", ftInteger);
        data.FieldDefs().Add("GRP", ftInteger);
        data.Open();
        // Master and detail fields are set now, but the filter only applies while case 7 has
        // attached groupsSource.
        data.SetMasterFields("NR");
        data.SetDetailFields("GRP");

        std::vector<Record> live;
        std::vector<TBookmark> dead;
        // Advanced on every insert, posted or cancelled, and on every edit, so no two records ever
        // share a UID.
        int nextUid = 1;
        bool filtered = false;
        std::mt19937 random(seed);
        // Gives a value from 0 to n-1 by reducing the generator's output modulo n.
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        const auto shownGroup = [&] { return groups.FieldByName("NR")->Value().toInt(); };
        // Unfiltered, every live record is shown. Filtered, a record is shown only when its group
        // equals the master's current NR.
        const auto shown = [&](const Record& r) { return !filtered || r.group == shownGroup(); };
        // Maps the dataset's current record to its model entry by UID. It gives null when no
        // record is shown. An unknown UID is reported as a failure and also gives null.
        const auto current = [&]() -> Record* {
            if (data.RecordCount() == 0)
                return nullptr;
            const int uid = data.FieldByName("UID")->Value().toInt();
            for (Record& r : live)
                if (r.uid == uid)
                    return &r;
            ADD_FAILURE() << "record " << uid << " is not in the model";
            return nullptr;
        };

        for (int step = 0; step < 150; ++step) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(step));
            // Nine outcomes; cases 0 and 1 share the insert branch, so inserting is twice as
            // likely as any other action.
            switch (pick(9)) {
            case 0: // insert or append, posted or cancelled
            case 1: {
                pick(2) ? data.Append() : data.Insert();
                const TBookmark mark = data.GetBookmark();
                // A GRP that is already filled on the new record is taken to be the master's
                // current NR, which the checks after the step hold the dataset to. Otherwise the
                // group is picked at random.
                const int group = data.FieldByName("GRP")->IsNull() ? 1 + pick(2) : shownGroup();
                data.FieldByName("UID")->SetValue(nextUid);
                data.FieldByName("GRP")->SetValue(group);
                // One insert in four is cancelled, and its bookmark must stay invalid for the rest
                // of the run.
                if (pick(4) == 0) {
                    data.Cancel();
                    dead.push_back(mark);
                } else {
                    data.Post();
                    EXPECT_EQ(data.GetBookmark(), mark);
                    live.push_back({mark, nextUid, group});
                }
                ++nextUid;
                break;
            }
            case 2: // every field of the current record changed
                if (Record* r = current()) {
                    data.Edit();
                    // Editing must keep the record's bookmark. The random new group can hide the
                    // record when a filter is on.
                    EXPECT_EQ(data.GetBookmark(), r->mark);
                    r->uid = nextUid++;
                    r->group = 1 + pick(2);
                    data.FieldByName("UID")->SetValue(r->uid);
                    data.FieldByName("GRP")->SetValue(r->group);
                    data.Post();
                }
                break;
            case 3:
                if (Record* r = current()) {
                    // The bookmark is moved to `dead` before Delete. The model entry is then found
                    // again by UID and erased.
                    dead.push_back(r->mark);
                    const int uid = r->uid;
                    data.Delete();
                    live.erase(std::find_if(live.begin(), live.end(),
                                            [uid](const Record& x) { return x.uid == uid; }));
                }
                break;
            case 4:
                // Moves by -3 to 3 records; 0 stays put.
                data.MoveBy(pick(7) - 3);
                break;
            case 5:
                data.Close();
                data.Open();
                break;
            case 6:
                // Switches the master's group, which changes the shown records only while
                // filtered.
                pick(2) ? groups.Next() : groups.Prior();
                break;
            case 7:
                filtered = !filtered;
                data.SetMasterSource(filtered ? &groupsSource : nullptr);
                break;
            case 8: // to a record by its bookmark, living or not
                // Half the time, and whenever nothing is live, it tries a dead bookmark if there
                // is one. A hidden live record must fail with the same unprefixed error as a dead
                // one.
                if (!live.empty() && pick(2)) {
                    const Record& r = live[std::size_t(pick(int(live.size())))];
                    if (shown(r))
                        data.GotoBookmark(r.mark);
                    else
                        EXPECT_EQ(DatabaseErrorOf([&] { data.GotoBookmark(r.mark); }),
                                  "Record not found");
                } else if (!dead.empty()) {
                    EXPECT_EQ(DatabaseErrorOf([&] {
                                  data.GotoBookmark(dead[std::size_t(pick(int(dead.size())))]);
                              }),
                              "Record not found");
                }
                break;
            }

            const TBookmark here = data.GetBookmark();
            const Record* now = current();
            // There is a current bookmark exactly when some record is shown.
            EXPECT_EQ(here.Empty(), now == nullptr);
            if (now) {
                EXPECT_EQ(here, now->mark);
            }
            int shownCount = 0;
            // Each live record's bookmark is valid exactly while shown, and the shown ones must
            // lead to their own UID. These jumps move the cursor.
            for (const Record& r : live) {
                ASSERT_FALSE(r.mark.Empty());
                EXPECT_EQ(data.BookmarkValid(r.mark), shown(r)) << "record " << r.uid;
                if (!shown(r))
                    continue;
                ++shownCount;
                data.GotoBookmark(r.mark);
                EXPECT_EQ(data.FieldByName("UID")->Value().toInt(), r.uid);
            }
            // The dataset's count must equal the number of shown live records, so no record exists
            // outside the model.
            EXPECT_EQ(data.RecordCount(), shownCount);
            for (const TBookmark& mark : dead)
                EXPECT_FALSE(data.BookmarkValid(mark));
            // Restores the cursor the step left, so the next step starts from where the action put
            // it and not from the last checked record.
            if (now)
                data.GotoBookmark(here);
            // Stops the whole run, with all later seeds, at the first failure so that one fault
            // does not pile up later failures.
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

} // namespace
