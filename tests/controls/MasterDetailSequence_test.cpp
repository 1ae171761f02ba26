// Random sequences of operations over a master, its detail and the detail's detail, each with two
// controls' links on its data source, checked after every step against what must hold whatever
// the steps were. A failure prints the seed and every step up to it.
//
// QZ_SEQUENCE_SEEDS sets how many seeds run (1000 by default: some 3 seconds in the sanitized
// build), QZ_SEQUENCE_FIRST_SEED the first of them (1 by default).

#include "controls/KFieldDataLink.h"
#include "platform/data/DataSource.h"
#include "platform/data/FieldDataLink.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const Names[] = {"A", "B", "C"};

// One stored record as the dataset was asked to store it.
struct Row {
    Variant id, key, master, text;
    bool operator==(const Row& other) const = default;
};

std::string Show(const Variant& value) {
    return VarIsNull(value) ? "null" : value.toString().toStdString();
}

std::string Show(const Row& row) {
    return "{" + Show(row.id) + " " + Show(row.key) + " " + Show(row.master) + " " +
           Show(row.text) + "}";
}

// Fields ID (autoinc), K (the key that follows the master's M), M (what its own details follow)
// and T (a text of at most 3 characters). Beside its records it keeps every record it stores, in
// the order it keeps them, from what its storage is asked to do: new records before the record
// shown at their place, or after the last one shown.
class ShadowedDataSet : public TMemoryDataSet {
public:
    ShadowedDataSet() {
        FieldDefs().Add("ID", ftAutoInc);
        FieldDefs().Add("K", ftInteger);
        FieldDefs().Add("M", ftInteger);
        FieldDefs().Add("T", ftString, 3);
    }
    ~ShadowedDataSet() override { DestroyingDataSet(); }

    // The stored records this dataset shows, in order.
    std::vector<Row> Shown() const {
        std::vector<Row> rows;
        for (int record = 0; Active() && record < InternalRecordCount(); ++record)
            rows.push_back(Stored(record));
        return rows;
    }

    std::vector<Row> all;

protected:
    int InternalPost(int record, bool inserting, const std::vector<Variant>& values) override {
        const int count = InternalRecordCount();
        auto place = all.end();
        if (!inserting || record < count)
            place = Find(Stored(record).id);
        else if (count > 0)
            place = Find(Stored(count - 1).id) + 1;
        Row row{values[0], values[1], values[2], values[3]};
        if (VarIsNull(row.id)) {
            int highest = 0;
            for (const Row& held : all)
                highest = std::max(highest, held.id.toInt());
            row.id = highest + 1;
        }
        const int shown = TMemoryDataSet::InternalPost(record, inserting, values);
        if (inserting)
            all.insert(place, row);
        else
            *place = row;
        return shown;
    }

    void InternalDelete(int record) override {
        const auto place = Find(Stored(record).id);
        TMemoryDataSet::InternalDelete(record);
        all.erase(place);
    }

private:
    // The fields in the order of their definitions: ID, K, M, T.
    Row Stored(int record) const {
        const auto at = [&](int field) { return InternalGetValue(record, *Fields(field)); };
        return {at(0), at(1), at(2), at(3)};
    }

    std::vector<Row>::iterator Find(const Variant& id) {
        return std::find_if(all.begin(), all.end(), [&](const Row& row) { return row.id == id; });
    }
};

// A control's links on one data source: the controls' link on T or M, which writes back what was
// typed, and the platform's link on a name that may be missing.
struct Spy {
    QString editShown = "-";
    QString typed;
    QString otherShown = "-";
    // Last: freed first, they still show.
    TKFieldDataLink edit;
    TFieldDataLink other;

    explicit Spy(TDataSource& source) {
        edit.OnDataChange = [this](TDataLink*) {
            editShown = edit.Field() ? edit.Field()->Text() : QString("-");
        };
        // Written, the text stays shown, also when the post that asked for it fails.
        edit.OnUpdateData = [this](TDataLink*) {
            edit.Field()->SetText(typed);
            editShown = edit.Field()->Text();
        };
        edit.SetDataSource(&source);
        edit.SetFieldName("T");
        other.OnDataChange = [this](TDataLink*) {
            otherShown = other.Field() ? other.Field()->Text() : QString("-");
        };
        other.SetDataSource(&source);
        other.SetFieldName("M");
    }
};

class Sequence {
public:
    explicit Sequence(unsigned seed) : random_(seed) {
        for (int i = 0; i < 3; ++i) {
            source_[i].SetDataSet(&data_[i]);
            data_[i].SetMasterFields("M");
            data_[i].SetDetailFields("K");
            data_[i].Open();
            for (int n = Pick(5); n > 0; --n)
                data_[i].AppendRecord({Null(), Value(), Value(), Text(3)});
        }
        data_[1].SetMasterSource(&source_[0]);
        data_[2].SetMasterSource(&source_[1]);
    }

    // Runs the steps; false, with the failure reported, when a check fails.
    bool Run(int steps) {
        for (int step = 1; step <= steps; ++step) {
            Step();
            if (!Check())
                return false;
        }
        for (int i = 0; i < 3; ++i)
            while (disabled_[i] > 0)
                Do("enable", i, [&] { --disabled_[i], data_[i].EnableControls(); });
        return Check();
    }

    std::string Report() const {
        std::ostringstream text;
        for (std::size_t i = 0; i < log_.size(); ++i)
            text << "  step " << i + 1 << ": " << log_[i] << "\n";
        return text.str();
    }

private:
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    Variant Value() {
        const int value = Pick(4);
        return value == 0 ? Null() : Variant(value);
    }
    // With 4 texts, the last one is too long for T.
    QString Text(int texts = 4) {
        static const char* const text[] = {"a", "bb", "ccc", "dddd"};
        return text[Pick(texts)];
    }

    // Runs a step on dataset `i`. A step that fails has stored nothing there and, unless it
    // closes the dataset or changes its master (which drop a record that cannot be saved), left
    // its state as it was; a step that `mayFail` false must not fail at all.
    void Do(const std::string& what, int i, const std::function<void()>& action,
            bool mayFail = true) {
        log_.push_back(std::string(Names[i]) + " " + what);
        const std::vector<Row> stored = data_[i].all;
        const TDataSetState state = data_[i].State();
        try {
            action();
        } catch (const Exception& e) {
            log_.back() += " -> " + e.Message().toStdString();
            if (!mayFail)
                stepFailure_ = "the step failed";
            else if (data_[i].all != stored)
                stepFailure_ = "the step failed, yet stored";
            else if (what != "close" && what.rfind("master", 0) != 0 && data_[i].State() != state)
                stepFailure_ = "the step failed, yet changed the state";
        }
    }

    void Step() {
        const int i = Pick(3);
        ShadowedDataSet& data = data_[i];
        Spy& spy = spy_[i];
        switch (Pick(17)) {
        case 0:
            Do("open", i, [&] { data.Open(); });
            break;
        case 1:
            Do("close", i, [&] { data.Close(); });
            break;
        case 2:
            Do("append", i, [&] { data.Append(); });
            break;
        case 3:
            Do("insert", i, [&] { data.Insert(); });
            break;
        case 4:
            Do("edit", i, [&] { data.Edit(); });
            break;
        case 5: {
            const Variant value = Value();
            const char* field = Pick(2) ? "M" : "K";
            Do(std::string("set ") + field + " " + Show(value), i,
               [&] { data.FieldByName(field)->SetValue(value); });
            break;
        }
        case 6: {
            const QString text = Text();
            Do("type " + text.toStdString(), i, [&] {
                if (spy.edit.Edit()) {
                    spy.typed = text;
                    spy.edit.Modified();
                }
            });
            break;
        }
        case 7:
            Do("post", i, [&] { data.Post(); });
            break;
        case 8:
            Do("cancel", i, [&] { data.Cancel(); });
            break;
        case 9:
            Do("delete", i, [&] { data.Delete(); });
            break;
        case 10: {
            const int by = Pick(7) - 3;
            Do("move " + std::to_string(by), i, [&] {
                if (by == 3)
                    data.Last();
                else if (by == -3)
                    data.First();
                else
                    data.MoveBy(by);
            });
            break;
        }
        case 11: {
            // B follows A or nothing; C follows B, A or nothing.
            const int master = i == 0 ? -1 : Pick(i + 1) - 1;
            Do("master " + std::string(master < 0 ? "none" : Names[master]), i,
               [&] { data.SetMasterSource(master < 0 ? nullptr : &source_[master]); });
            break;
        }
        case 12:
        case 13:
            if (disabled_[i] > 0 && Pick(2))
                Do("enable", i, [&] { --disabled_[i], data.EnableControls(); });
            else
                Do("disable", i, [&] { ++disabled_[i], data.DisableControls(); });
            break;
        case 14: {
            const bool enabled = !source_[i].Enabled();
            Do(enabled ? "source on" : "source off", i, [&] { source_[i].SetEnabled(enabled); });
            break;
        }
        case 15: {
            // Names the dataset has are never refused, also while it is closed. The controls'
            // link keeps its field when a name is refused, so it is given none of those.
            static const char* const names[] = {"M", "T", "BRAK"};
            const bool other = Pick(2);
            const char* name = names[Pick(other ? 3 : 2)];
            const bool refused = name[1] != 0;
            if (other)
                Do(
                    std::string("other link on ") + name, i, [&] { spy.other.SetFieldName(name); },
                    refused);
            else
                Do(
                    std::string("edit link on ") + name, i, [&] { spy.edit.SetFieldName(name); },
                    refused);
            break;
        }
        default:
            Do("locate M 1", i, [&] { data.Locate("M", 1); });
            break;
        }
    }

    bool Fail(int i, const std::string& what) {
        ADD_FAILURE() << Names[i] << ": " << what;
        return false;
    }
    bool Fail(const std::string& what) {
        ADD_FAILURE() << what;
        return false;
    }

    bool Check() {
        if (!stepFailure_.empty())
            return Fail(std::exchange(stepFailure_, {}));
        for (int i = 0; i < 3; ++i)
            if (!CheckRecords(i) || !CheckSpy(i))
                return false;
        return true;
    }

    // A detail shows exactly the records whose key equals its master's current M, in the order
    // they are kept: all of them without a master, none with an inactive one or one without a
    // current record. A master whose controls are disabled is not followed meanwhile.
    bool CheckRecords(int i) {
        ShadowedDataSet& data = data_[i];
        const std::vector<Row> shown = data.Shown();
        std::set<int> ids;
        for (const Row& row : shown)
            if (!ids.insert(row.id.toInt()).second)
                return Fail(i, "number " + Show(row.id) + " shown twice");
        if (!data.Active())
            return true;
        const TDataSource* master = data.MasterSource();
        std::vector<Row> expected;
        if (!master) {
            expected = data.all;
        } else {
            TDataSet* masterData = master->DataSet();
            if (masterData->ControlsDisabled())
                return true;
            if (master->Enabled() && masterData->Active()) {
                const Variant key = masterData->FieldByName("M")->Value();
                for (const Row& row : data.all)
                    if (!VarIsNull(key) && VarEquals(row.key, key))
                        expected.push_back(row);
            }
        }
        if (shown == expected)
            return true;
        std::string text = "shows";
        for (const Row& row : shown)
            text += " " + Show(row);
        text += ", expected";
        for (const Row& row : expected)
            text += " " + Show(row);
        return Fail(i, text);
    }

    // Once the dataset's controls are enabled, each link shows what the dataset holds.
    bool CheckSpy(int i) {
        const ShadowedDataSet& data = data_[i];
        const Spy& spy = spy_[i];
        if (data.ControlsDisabled())
            return true;
        const bool active = data.Active() && source_[i].Enabled();
        const TField* text = active ? data.FindField(spy.edit.FieldName()) : nullptr;
        if (spy.edit.Field() != text)
            return Fail(i, "the controls' link holds another field than " +
                               spy.edit.FieldName().toStdString());
        if (!spy.edit.IsModified() && spy.editShown != (text ? text->Text() : QString("-")))
            return Fail(i, "the controls' link shows " + spy.editShown.toStdString() + " for " +
                               (text ? text->Text().toStdString() : "-"));
        const bool editing = text && (data.State() == dsEdit || data.State() == dsInsert);
        if (spy.edit.Editing() != editing)
            return Fail(i, "the controls' link is wrong about editing");
        const TField* other = active ? data.FindField(spy.other.FieldName()) : nullptr;
        if (spy.other.Field() != other)
            return Fail(i, "the platform's link holds another field than " +
                               spy.other.FieldName().toStdString());
        if (spy.otherShown != (other ? other->Text() : QString("-")))
            return Fail(i, "the platform's link shows " + spy.otherShown.toStdString() + " for " +
                               (other ? other->Text().toStdString() : "-"));
        return true;
    }

    std::mt19937 random_;
    // Datasets before their data sources, and those before the links on them.
    std::array<ShadowedDataSet, 3> data_;
    std::array<TDataSource, 3> source_;
    std::array<Spy, 3> spy_{Spy(source_[0]), Spy(source_[1]), Spy(source_[2])};
    std::array<int, 3> disabled_{};
    std::vector<std::string> log_;
    std::string stepFailure_;
};

unsigned Setting(const char* name, unsigned otherwise) {
    const char* value = std::getenv(name);
    return value ? unsigned(std::strtoul(value, nullptr, 10)) : otherwise;
}

TEST(MasterDetailSequence, EveryStepLeavesTheDetailsAndTheLinksRight) {
    const unsigned first = Setting("QZ_SEQUENCE_FIRST_SEED", 1);
    const unsigned seeds = Setting("QZ_SEQUENCE_SEEDS", 1000);
    for (unsigned seed = first; seed < first + seeds; ++seed) {
        Sequence sequence(seed);
        if (!sequence.Run(60)) {
            ADD_FAILURE() << "seed " << seed << ", steps:\n" << sequence.Report();
            return;
        }
    }
}

} // namespace
