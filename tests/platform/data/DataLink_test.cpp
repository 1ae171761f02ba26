/*
 * Tests how TDataLink objects hear a TMemoryDataSet through a TDataSource: which notifications
 * each change sends and in what order, how disabled controls hold them back, and how a link's
 * read-only flag, the source's AutoEdit setting and failing links affect the dataset.
 * RecordingLink turns every notification it overrides into one word in a log, and Take returns and
 * clears what gathered since the last call. The DataLinkTest fixture fills a dataset, attaches its
 * source to one recording link and clears the log, so each test sees only what its own actions
 * cause. Other links (FieldHolder, refusing links) are attached beside it, and RecordWindowTest
 * reuses the fixture with 20 records and a seven-row window.
 */
#include "platform/data/DataLink.h"

#include "platform/data/DataSource.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Writes down every notification it gets, one word each.
class RecordingLink : public TDataLink {
public:
    // Several links may share one log passed in here, which keeps notifications to different links
    // in one ordered sequence. Without one, the link writes to its own vector.
    explicit RecordingLink(std::vector<std::string>* log = nullptr) : log_(log ? log : &own_) {}

    // The notifications since the last call, separated by blanks.
    std::string Take() {
        std::string text;
        for (const std::string& entry : *log_)
            text += (text.empty() ? "" : " ") + entry;
        log_->clear();
        return text;
    }

    std::string name;
    // Runs after "update" is logged. It may change fields or throw, which the UpdateRecord test
    // uses.
    std::function<void()> onUpdateData;

protected:
    void ActiveChanged() override { Log(Active() ? "active" : "inactive"); }
    void EditingChanged() override { Log(Editing() ? "editing" : "browsing"); }
    void LayoutChanged() override { Log("layout"); }
    void RecordChanged(TField* field) override {
        // A null field means the whole record changed; otherwise the changed field's name is
        // logged.
        Log(field ? "field:" + field->FieldName().toStdString() : "record");
    }
    void DataSetChanged() override { Log("dataset"); }
    void DataSetScrolled(int distance) override { Log("scrolled:" + std::to_string(distance)); }
    void FocusControl(TField*& field) override {
        Log("focus:" + (field ? field->FieldName().toStdString() : std::string("-")));
    }
    void UpdateData() override {
        Log("update");
        if (onUpdateData)
            onUpdateData();
    }
    void CheckBrowseMode() override { Log("check"); }
    // Only deDisabledStateChange is logged here. Every event is then passed to the base class, so
    // the other callbacks still run.
    void DataEvent(TDataEvent event, const TDataEventInfo& info) override {
        if (event == deDisabledStateChange)
            Log(info.Open ? "disabled:open" : "disabled:closed");
        TDataLink::DataEvent(event, info);
    }

private:
    void Log(const std::string& entry) {
        // The link's name, when set, prefixes each entry so that entries in a shared log tell the
        // links apart.
        log_->push_back(name.empty() ? entry : name + "." + entry);
    }

    std::vector<std::string> own_;
    std::vector<std::string>* log_;
};

// A dataset of `count` records with ID 1 upwards and a name, behind a data source and a link.
class DataLinkTest : public ::testing::Test {
public:
    void SetUp() override { Fill(5); }

    // Attaches source and link only after the records are in, then empties the log, so tests start
    // with nothing recorded. RecordWindowTest's SetUp calls it with 20 instead of 5.
    void Fill(int count) {
        data.FieldDefs().Add("ID", ftInteger);
        data.FieldDefs().Add("NAZWA", ftString);
        data.Open();
        for (int id = 1; id <= count; ++id)
            data.AppendRecord({id, QString("N%1").arg(id)});
        data.First();
        source.SetDataSet(&data);
        link.SetDataSource(&source);
        link.Take();
    }

    int Id() const { return data.FieldByName("ID")->Value().toInt(); }
    TField& Name() const { return *data.FieldByName("NAZWA"); }

    TMemoryDataSet data;
    TDataSource source;
    RecordingLink link;
};

TEST_F(DataLinkTest, EveryChangeOfTheDatasetReachesTheLinkAsItsNotification) {
    // The steps are cumulative, each run on the state the previous one left. For example, Next
    // causes CheckBrowseMode and then a scroll by one row, and Post causes UpdateData before the
    // browse state and the refresh.
    struct Step {
        const char* name;
        std::function<void(DataLinkTest&)> action;
        const char* log;
    } const steps[] = {
        {"next", [](DataLinkTest& t) { t.data.Next(); }, "check scrolled:1"},
        {"first", [](DataLinkTest& t) { t.data.First(); }, "check dataset"},
        {"edit", [](DataLinkTest& t) { t.data.Edit(); }, "check editing record"},
        {"field", [](DataLinkTest& t) { t.Name().SetText("x"); }, "field:NAZWA"},
        {"post", [](DataLinkTest& t) { t.data.Post(); }, "update check browsing dataset"},
        {"insert", [](DataLinkTest& t) { t.data.Insert(); }, "check editing dataset"},
        {"cancel", [](DataLinkTest& t) { t.data.Cancel(); }, "check browsing dataset"},
        {"delete", [](DataLinkTest& t) { t.data.Delete(); }, "check dataset"},
        {"locate", [](DataLinkTest& t) { t.data.Locate("ID", 4); }, "check dataset"},
        {"width", [](DataLinkTest& t) { t.Name().SetDisplayWidth(30); }, "layout"},
        {"read-only", [](DataLinkTest& t) { t.Name().SetReadOnly(true); }, "layout"},
        {"alignment", [](DataLinkTest& t) { t.Name().SetAlignment(taCenter); }, "dataset"},
        {"focus", [](DataLinkTest& t) { t.Name().FocusControl(); }, "focus:NAZWA"},
        {"set key", [](DataLinkTest& t) { t.data.SetKey(); }, "check editing dataset"},
        {"goto key", [](DataLinkTest& t) { t.data.GotoKey(); }, "update browsing dataset"},
        {"close", [](DataLinkTest& t) { t.data.Close(); }, "inactive"},
        {"open", [](DataLinkTest& t) { t.data.Open(); }, "active"},
        {"disable source", [](DataLinkTest& t) { t.source.SetEnabled(false); }, "inactive"},
        {"enable source", [](DataLinkTest& t) { t.source.SetEnabled(true); }, "active"},
    };
    for (const Step& step : steps) {
        step.action(*this);
        EXPECT_EQ(link.Take(), step.log) << step.name;
    }
}

TEST_F(DataLinkTest, ReadOnlyAndTheDataSourceDecideEditing) {
    EXPECT_TRUE(source.AutoEdit());
    // With AutoEdit on, the link's Edit puts the dataset into edit mode.
    EXPECT_TRUE(link.Edit());
    EXPECT_EQ(link.Take(), "check editing record");
    // Making the link read-only stops it reporting editing even though the dataset still edits,
    // hence the Cancel after it.
    link.SetReadOnly(true);
    EXPECT_EQ(link.Take(), "browsing");
    data.Cancel();
    link.Take();
    // A read-only link cannot start editing, and the dataset stays browsing.
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(data.State(), dsBrowse);

    link.SetReadOnly(false);
    source.SetAutoEdit(false);
    // Without AutoEdit the link cannot start editing either, but the dataset's own Edit still
    // makes the link editing.
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(data.State(), dsBrowse);
    data.Edit();
    EXPECT_TRUE(link.Editing());
    EXPECT_EQ(source.State(), dsEdit);
}

TEST_F(DataLinkTest, UpdateRecordHoldsBackChangesTheLinkMakesItself) {
    data.Edit();
    link.Take();
    link.onUpdateData = [&] { Name().SetText("own"); };
    // The field change made inside UpdateData is not echoed back to the link as "field:NAZWA";
    // only "update" is logged.
    link.UpdateRecord();
    EXPECT_EQ(link.Take(), "update");

    link.onUpdateData = [&] { throw Exception("refused"); };
    // A throwing UpdateData stops the Post, and the dataset stays in edit mode.
    EXPECT_THROW(data.Post(), Exception);
    EXPECT_EQ(data.State(), dsEdit);
    link.Take();
    // After the failed update the link hears its field changes again, so the holding back ended
    // despite the exception.
    Name().SetText("again");
    EXPECT_EQ(link.Take(), "field:NAZWA");
}

TEST_F(DataLinkTest, ControlsDisabledHearOnlyOfStateChangesUntilEnabled) {
    // Each case starts open and browsing. `whileDisabled` is what the link hears during
    // `meanwhile`, and `onEnable` is what EnableControls then sends. While disabled, only
    // deDisabledStateChange gets through, once for each state change, as the two entries of "edit
    // and post" show.
    struct Case {
        const char* name;
        std::function<void(DataLinkTest&)> meanwhile;
        const char* whileDisabled;
        const char* onEnable;
    } const cases[] = {
        {"moves", [](DataLinkTest& t) { t.data.Next(), t.data.Last(); }, "", "dataset"},
        {"edit and post",
         [](DataLinkTest& t) {
             t.data.Edit();
             t.Name().SetText("x");
             t.data.Post();
         },
         "disabled:open disabled:open", "dataset"},
        {"edit", [](DataLinkTest& t) { t.data.Edit(); }, "disabled:open", "editing dataset"},
        {"layout", [](DataLinkTest& t) { t.Name().SetDisplayWidth(3); }, "", "layout"},
        {"close", [](DataLinkTest& t) { t.data.Close(); }, "disabled:closed", "inactive"},
        {"close and open",
         [](DataLinkTest& t) {
             // The dataset is active before and after, so enabling reports "layout" rather than
             // inactive and active.
             t.data.Close();
             t.data.Open();
         },
         "disabled:closed disabled:open", "layout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resets what the previous case left: an edit still open, or a closed dataset.
        data.Cancel();
        data.Open();
        link.Take();
        data.DisableControls();
        EXPECT_TRUE(data.ControlsDisabled());
        c.meanwhile(*this);
        EXPECT_EQ(link.Take(), c.whileDisabled);
        data.EnableControls();
        EXPECT_FALSE(data.ControlsDisabled());
        EXPECT_EQ(link.Take(), c.onEnable);
    }
}

TEST_F(DataLinkTest, OpeningWhileDisabledReachesTheLinkWhenEnabled) {
    data.Close();
    link.Take();
    data.DisableControls();
    // DisableControls nests: after two calls the first EnableControls still holds everything back,
    // and only the second delivers "active layout".
    data.DisableControls();
    data.Open();
    data.EnableControls();
    EXPECT_EQ(link.Take(), "");
    data.EnableControls();
    EXPECT_EQ(link.Take(), "active layout");
    // A third EnableControls, with no matching disable, leaves the controls enabled.
    data.EnableControls();
    EXPECT_FALSE(data.ControlsDisabled());
}

// Holds a field found by name whenever it turns active or the layout changes, as a control does;
// a look-up that fails leaves it holding none.
class FieldHolder : public TDataLink {
public:
    explicit FieldHolder(QString fieldName) : fieldName_(std::move(fieldName)) {}
    TField* field = nullptr;

protected:
    void ActiveChanged() override { LookUp(); }
    void LayoutChanged() override { LookUp(); }

private:
    // Clears the field first, so a FieldByName that throws leaves null and not a pointer to a
    // field that may be gone.
    void LookUp() {
        field = nullptr;
        if (Active())
            field = DataSet()->FieldByName(fieldName_);
    }

    QString fieldName_;
};

// A data source taken again while the controls are disabled takes the dataset's state then; when
// the dataset is back in its state of the disabling, the enabling still brings the data source
// and its links to the dataset's state.
TEST_F(DataLinkTest, ADataSourceTakenAgainWhileDisabledHasTheDatasetsStateOnceEnabled) {
    // Each case changes the source while controls are disabled and returns the dataset to
    // browsing. After EnableControls, the source and the link must show the dataset's real state.
    struct Case {
        const char* name;
        std::function<void()> takenAgain; // while disabled, the dataset browsing
        const char* log;                  // what the link hears meanwhile
    } const cases[] = {
        {"enabled while the dataset is closed",
         [&] { source.SetEnabled(false), data.Close(), source.SetEnabled(true), data.Open(); },
         "inactive"},
        {"given the dataset again while it edits",
         [&] { source.SetDataSet(nullptr), data.Edit(), source.SetDataSet(&data), data.Cancel(); },
         "inactive active editing disabled:open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.DisableControls();
        c.takenAgain();
        EXPECT_EQ(link.Take(), c.log);
        data.EnableControls();
        EXPECT_EQ(source.State(), dsBrowse);
        EXPECT_TRUE(link.Active());
        EXPECT_FALSE(link.Editing());
        link.Take();
    }
}

TEST_F(DataLinkTest, LinksFailingAsTheControlsAreEnabledLeaveNoLinkWithAFreedField) {
    data.Close();
    data.FieldDefs().Add("CENA", ftFloat);
    data.Open();
    // Told in the reverse order of attaching: NAZWA, CENA, ID, then the recording link.
    FieldHolder id("ID"), price("CENA"), name("NAZWA");
    for (FieldHolder* holder : {&id, &price, &name})
        holder->SetDataSource(&source);
    link.Take();

    // The fields are made again, and two of the names are gone.
    data.DisableControls();
    data.Close();
    // While disabled, the fields are rebuilt with only ID and a new OPIS, so NAZWA and CENA no
    // longer exist.
    data.FieldDefs().Clear();
    data.FieldDefs().Add("ID", ftInteger);
    data.FieldDefs().Add("OPIS", ftString);
    data.Open();
    link.Take();
    try {
        // Both NAZWA and CENA fail to look up, but only the first failure, NAZWA's, propagates.
        // Even so, the controls end up enabled.
        data.EnableControls();
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "Field 'NAZWA' not found");
    }
    EXPECT_FALSE(data.ControlsDisabled());
    // Every link was told, those after the failures too.
    EXPECT_EQ(name.field, nullptr);
    EXPECT_EQ(price.field, nullptr);
    // ID was looked up again after the failures: it holds the rebuilt field object, which is on
    // record 1.
    EXPECT_EQ(id.field->Value(), 1);
    EXPECT_EQ(id.field, data.FieldByName("ID"));
    EXPECT_EQ(link.Take(), "layout");
}

TEST_F(DataLinkTest, ALinkFailingOnTheOpeningLeavesTheDatasetClosed) {
    // Refuses to turn active.
    class RefusingLink : public TDataLink {
    protected:
        void ActiveChanged() override {
            if (Active())
                throw Exception("refused");
        }
    };
    data.Close();
    // The recording link is told first, the refusing one after it.
    link.SetDataSource(nullptr);
    RefusingLink refusing;
    refusing.SetDataSource(&source);
    link.SetDataSource(&source);
    link.Take();
    try {
        // The refusing link throws as it hears the dataset go active, after the recording link
        // already heard "active".
        data.Open();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "refused");
    }
    EXPECT_FALSE(data.Active());
    EXPECT_EQ(source.State(), dsInactive);
    EXPECT_FALSE(link.Active());
    // The recording link is told "inactive" again to match the dataset, which is left closed with
    // no fields.
    EXPECT_EQ(link.Take(), "active inactive");
    EXPECT_EQ(data.FieldCount(), 0);

    // With the refusing link gone, opening succeeds.
    refusing.SetDataSource(nullptr);
    data.Open();
    EXPECT_EQ(Id(), 1);
    EXPECT_EQ(link.Take(), "active");
}

// A link failing as its dataset closes: the closing is done, that link leaves editing all the
// same, and every other link hears it; the failure passes on.
TEST_F(DataLinkTest, ALinkFailingOnTheClosingLeavesNoLinkActiveOrEditing) {
    class RefusingLink : public TDataLink {
    protected:
        void ActiveChanged() override {
            if (!Active())
                throw Exception("refused");
        }
    };
    // Attached after the recording link, it is told first.
    RefusingLink refusing;
    refusing.SetDataSource(&source);
    // The dataset edits, so both links are editing when the close begins.
    data.Edit();
    ASSERT_TRUE(refusing.Editing());
    link.Take();
    try {
        // The exception arrives only after the close is complete.
        data.Close();
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "refused");
    }
    EXPECT_FALSE(data.Active());
    EXPECT_FALSE(refusing.Editing());
    EXPECT_FALSE(link.Active());
    // The recording link hears both that it is inactive and that editing ended, even though the
    // other link threw first.
    EXPECT_EQ(link.Take(), "inactive browsing");
}

TEST_F(DataLinkTest, LinksWithoutTheVisualFlagAreToldFirst) {
    std::vector<std::string> log;
    RecordingLink visual(&log);
    visual.name = "visual";
    // Attached first, yet told after the plain link.
    visual.SetVisualControl(true);
    RecordingLink plain(&log);
    plain.name = "plain";
    visual.SetDataSource(&source);
    plain.SetDataSource(&source);
    log.clear();
    data.First();
    // Each notification goes to all links before the next one is sent: plain then visual for
    // "check", then plain then visual for "dataset".
    EXPECT_EQ(plain.Take(), "plain.check visual.check plain.dataset visual.dataset");
}

TEST_F(DataLinkTest, AFixedDataSourceCannotBeChanged) {
    TDataSource other;
    link.SetDataSourceFixed(true);
    // Already attached by Fill; setting the same source again on a fixed link does not throw.
    link.SetDataSource(&source);
    try {
        link.SetDataSource(&other);
        ADD_FAILURE();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "DataSource cannot be changed");
    }
    EXPECT_EQ(link.DataSource(), &source);
    link.SetDataSourceFixed(false);
    // Once unfixed the change is allowed. The other source has no dataset, so the link turns
    // inactive.
    link.SetDataSource(&other);
    EXPECT_EQ(link.Take(), "inactive");
    EXPECT_EQ(link.DataSet(), nullptr);
}

// A data source being freed is let go of, fixed or not; the link stays fixed for the next one.
TEST_F(DataLinkTest, DetachLetsGoOfAFixedDataSourceAndKeepsTheLinkFixed) {
    link.SetDataSource(&source);
    link.SetDataSourceFixed(true);
    // Drops the source although the link is fixed, and keeps the fixed flag, so attaching any
    // other source still throws.
    link.Detach();
    EXPECT_EQ(link.DataSource(), nullptr);
    EXPECT_TRUE(link.DataSourceFixed());
    TDataSource other;
    EXPECT_THROW(link.SetDataSource(&other), EDatabaseError);
}

// Acts on data sources with a dataset: goes to its last record, and counts its updates.
class LastRecordAction : public TBasicAction {
public:
    // Takes only data sources that have a dataset.
    bool HandlesTarget(TComponent* target) override {
        auto* source = dynamic_cast<TDataSource*>(target);
        return source && source->DataSet();
    }
    void ExecuteTarget(TComponent* target) override {
        // Relies on HandlesTarget having accepted a data source with a dataset.
        static_cast<TDataSource*>(target)->DataSet()->Last();
    }
    void UpdateTarget(TComponent*) override { ++updates; }
    int updates = 0;
};

TEST_F(DataLinkTest, ActionsAimedAtTheDataSourceRunThere) {
    LastRecordAction action;
    // The link passes the action to its data source, which moves the dataset to record 5.
    EXPECT_TRUE(link.ExecuteAction(&action));
    EXPECT_EQ(Id(), 5);
    EXPECT_TRUE(link.UpdateAction(&action));
    EXPECT_EQ(action.updates, 1);
    RecordingLink detached;
    // A link without a source handles nothing. A source without a dataset is refused by
    // HandlesTarget, so the update count stays 1.
    EXPECT_FALSE(detached.ExecuteAction(&action));
    TDataSource empty;
    detached.SetDataSource(&empty);
    EXPECT_FALSE(detached.UpdateAction(&action));
    EXPECT_EQ(action.updates, 1);
}

TEST_F(DataLinkTest, AFreedDataSourceOrDatasetLetsGoOfWhatHangsOnIt) {
    auto ownSource = std::make_unique<TDataSource>();
    ownSource->SetDataSet(&data);
    RecordingLink other;
    other.SetDataSource(ownSource.get());
    ASSERT_EQ(other.Take(), "active");
    // Destroying the source sets the link inactive and clears its DataSource.
    ownSource.reset();
    EXPECT_EQ(other.Take(), "inactive");
    EXPECT_EQ(other.DataSource(), nullptr);

    auto ownData = std::make_unique<TMemoryDataSet>();
    ownData->FieldDefs().Add("X", ftInteger);
    ownData->Open();
    source.SetDataSet(ownData.get());
    // Switching datasets gives inactive then active. Destroying that dataset empties the source
    // and leaves it inactive.
    ASSERT_EQ(link.Take(), "inactive active");
    ownData.reset();
    EXPECT_EQ(link.Take(), "inactive");
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_EQ(source.State(), dsInactive);

    // A link freed while attached leaves its data source.
    auto freed = std::make_unique<RecordingLink>();
    source.SetDataSet(&data);
    freed->SetDataSource(&source);
    // The destroyed link leaves the source's list, so the later Next notifies only the fixture's
    // link, which also heard "active" when its dataset was set back.
    freed.reset();
    data.Next();
    EXPECT_EQ(link.Take(), "active check scrolled:1");
}

// The record window of a link with BufferCount 7 over 20 records.
class RecordWindowTest : public DataLinkTest {
protected:
    // Calls Fill with 20 records in place of the fixture's 5, then widens the link to seven rows
    // and discards what that caused.
    void SetUp() override {
        Fill(20);
        link.SetBufferCount(7);
        link.Take();
    }
};

TEST_F(RecordWindowTest, TheWindowFollowsTheCursorByTheLeastShift) {
    // Starting at rows 1 to 7 with row 0 active, each move shifts the window only as far as it
    // must: Next from 7 on row 6 shifts by 1 to rows 2 to 8, and MoveBy(5) from 8 shifts by 5 to
    // rows 7 to 13. Jumps such as Last, First and Locate refresh the whole window ("dataset")
    // instead of reporting a shift; Locate puts its record on the bottom row.
    struct Step {
        const char* name;
        std::function<void(TDataSet&)> move;
        int id;
        int activeRecord;
        const char* log;
    } const steps[] = {
        {"down inside", [](TDataSet& d) { d.MoveBy(6); }, 7, 6, "check scrolled:0"},
        {"past the bottom", [](TDataSet& d) { d.Next(); }, 8, 6, "check scrolled:1"},
        {"far down", [](TDataSet& d) { d.MoveBy(5); }, 13, 6, "check scrolled:5"},
        {"up inside", [](TDataSet& d) { d.MoveBy(-6); }, 7, 0, "check scrolled:0"},
        {"past the top", [](TDataSet& d) { d.Prior(); }, 6, 0, "check scrolled:-1"},
        {"far up", [](TDataSet& d) { d.MoveBy(-3); }, 3, 0, "check scrolled:-3"},
        {"down again", [](TDataSet& d) { d.MoveBy(2); }, 5, 2, "check scrolled:0"},
        {"last", [](TDataSet& d) { d.Last(); }, 20, 6, "check dataset"},
        {"up from the end", [](TDataSet& d) { d.MoveBy(-2); }, 18, 4, "check scrolled:0"},
        {"first", [](TDataSet& d) { d.First(); }, 1, 0, "check dataset"},
        {"locate", [](TDataSet& d) { d.Locate("ID", 11); }, 11, 6, "check dataset"},
        {"insert", [](TDataSet& d) { d.Insert(); }, 0, 6, "check editing dataset"},
        {"cancel", [](TDataSet& d) { d.Cancel(); }, 11, 6, "check browsing dataset"},
    };
    EXPECT_EQ(link.ActiveRecord(), 0);
    EXPECT_EQ(link.RecordCount(), 7);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.move(data);
        EXPECT_EQ(Id(), step.id);
        EXPECT_EQ(link.ActiveRecord(), step.activeRecord);
        EXPECT_EQ(link.RecordCount(), 7);
        EXPECT_EQ(link.Take(), step.log);
    }
}

TEST_F(RecordWindowTest, WritingTheActiveRecordShowsItsRowAndLeavesTheCursor) {
    // From record 1 this is record 10 on row 6, so the window holds records 4 to 10.
    data.MoveBy(9); // record 10, at the bottom of the window 4..10
    ASSERT_EQ(link.ActiveRecord(), 6);
    link.Take();
    std::vector<int> rows;
    for (int row = 0; row < link.RecordCount(); ++row) {
        // Each row makes its record current for the dataset's field reads without moving the
        // window or sending notifications, as the empty log below shows.
        link.SetActiveRecord(row);
        EXPECT_EQ(link.ActiveRecord(), row);
        rows.push_back(Id());
    }
    EXPECT_EQ(rows, (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
    link.SetActiveRecord(6);
    EXPECT_EQ(link.Take(), "");
    link.SetActiveRecord(0);
    // Although row 0 showed record 4, Next continues from record 10, so the dataset's cursor
    // stayed on 10 and the window scrolls by one to show 11 on the bottom row.
    data.Next();
    EXPECT_EQ(Id(), 11);
    EXPECT_EQ(link.ActiveRecord(), 6);
}

TEST_F(DataLinkTest, AWindowLargerThanTheDatasetHoldsAllItsRecords) {
    link.SetBufferCount(7);
    // Only the five records exist, so the seven-row window holds five, and an appended record adds
    // a sixth row.
    EXPECT_EQ(link.RecordCount(), 5);
    data.Last();
    EXPECT_EQ(link.ActiveRecord(), 4);
    data.Append();
    EXPECT_EQ(link.RecordCount(), 6);
    EXPECT_EQ(link.ActiveRecord(), 5);
    data.Cancel();
    EXPECT_EQ(link.RecordCount(), 5);
    data.SetKey();
    // In SetKey mode the window shows only the single key record, and once the dataset is closed
    // it shows none.
    EXPECT_EQ(link.RecordCount(), 1);
    EXPECT_EQ(link.ActiveRecord(), 0);
    data.Cancel();
    data.Close();
    EXPECT_EQ(link.RecordCount(), 0);
}

} // namespace
