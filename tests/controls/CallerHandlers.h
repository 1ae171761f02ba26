#pragma once

#include "controls/KWriteTarget.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryDataSet.h"
#include "platform/gui/Application.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// What a caller's handler may do while a data-aware control acts for the user, in one table for
// the tables of every such control: the control's table runs each handler once, at one of the
// events the control fires on the way of a user's action, and checks that the user's value went
// into the record the user aimed at, or nowhere with the refusal shown.

// Order lines NR 1 to 3 holding KOD 5, 7 and 9, the user on line 2; beside them an archive of
// lines with the same fields, for a data source elsewhere.
class TOrderLines {
public:
    TOrderLines() {
        for (TMemoryDataSet* data : {&Lines, &Archive}) {
            data->FieldDefs().Add(QStringLiteral("NR"), ftInteger);
            data->FieldDefs().Add(QStringLiteral("KOD"), ftInteger);
            data->Open();
        }
        for (int nr = 1; nr <= 3; ++nr)
            Lines.AppendRecord({nr, 3 + 2 * nr});
        Archive.AppendRecord({1, 50});
        LinesSource.SetDataSet(&Lines);
        ArchiveSource.SetDataSet(&Archive);
        Lines.First();
        Lines.Next();
        Aimed = Lines.GetBookmark();
    }

    // "NR:KOD" of every stored line, in order; the archive's after a bar.
    QString Stored() {
        QString stored;
        for (TMemoryDataSet* data : {&Lines, &Archive}) {
            if (data == &Archive)
                stored += QStringLiteral(" |");
            if (!data->Active())
                data->Open();
            data->CheckBrowseMode();
            for (data->First(); !data->Eof(); data->Next())
                stored += QStringLiteral(" %1:%2").arg(data->FieldByName("NR")->Text(),
                                                       data->FieldByName("KOD")->Text());
        }
        return stored.trimmed();
    }
    // Whether the line the user aimed at is the current one.
    bool OnAimed() const {
        return Lines.Active() && Lines.CompareBookmarks(Lines.GetBookmark(), Aimed) == 0;
    }
    QString Kod() const { return Lines.FieldByName("KOD")->Text(); }

    TMemoryDataSet Lines;
    TMemoryDataSet Archive;
    TDataSource LinesSource;
    TDataSource ArchiveSource;
    TBookmark Aimed;
};

// What a handler acts on.
struct TCallerContext {
    TOrderLines& Data;
    // The control's list source, which a handler may free; nothing for a control without one.
    std::unique_ptr<TDataSource>& ListSource;
    // Binds the control to a data source, or to none.
    std::function<void(TDataSource*)> BindTo;
    // Sets the control's items again; empty for a control without items.
    std::function<void()> SetItems;
};

struct TCallerHandler {
    const char* Name;
    std::function<void(TCallerContext&)> Run;
    // The line the user aimed at stays current and the control bound as it was.
    bool KeepsTarget;
    // Run after the value was written, the value is dropped unposted.
    bool DropsValue;
    // The line the user aimed at is gone.
    bool DeletesAimed;
    // The control has what the handler acts on.
    std::function<bool(const TCallerContext&)> Applies = [](const TCallerContext&) { return true; };
};

inline const std::vector<TCallerHandler>& CallerHandlers() {
    static const std::vector<TCallerHandler> handlers = {
        {"moves on", [](TCallerContext& c) { c.Data.Lines.Next(); }, false, false, false},
        {"moves away and back",
         [](TCallerContext& c) {
             c.Data.Lines.Next();
             c.Data.Lines.Prior();
         },
         true, false, false},
        {"deletes the line", [](TCallerContext& c) { c.Data.Lines.Delete(); }, false, false, true},
        {"appends a line", [](TCallerContext& c) { c.Data.Lines.Append(); }, false, false, false},
        {"refreshes by Close and Open",
         [](TCallerContext& c) {
             c.Data.Lines.Close();
             c.Data.Lines.Open();
         },
         false, true, false},
        {"cancels", [](TCallerContext& c) { c.Data.Lines.Cancel(); }, true, true, false},
        {"posts",
         [](TCallerContext& c) {
             if (c.Data.Lines.State() == dsEdit || c.Data.Lines.State() == dsInsert)
                 c.Data.Lines.Post();
         },
         true, false, false},
        {"unbinds the control", [](TCallerContext& c) { c.BindTo(nullptr); }, false, false, false},
        {"binds the control to another data source",
         [](TCallerContext& c) { c.BindTo(&c.Data.ArchiveSource); }, false, false, false},
        {"frees the list source", [](TCallerContext& c) { c.ListSource.reset(); }, true, false,
         false, [](const TCallerContext& c) { return c.ListSource != nullptr; }},
        {"sets the items again", [](TCallerContext& c) { c.SetItems(); }, true, false, false,
         [](const TCallerContext& c) { return bool(c.SetItems); }},
        {"shows a modal box",
         [](TCallerContext&) {
             Application->MessageBox(QStringLiteral("Zmiana danych"), QStringLiteral("Uwaga"),
                                     MB_OK);
         },
         true, false, false},
    };
    return handlers;
}

// One case of a control's table: the handler runs at the first firing of its event once the
// user's action has begun; the control's after-events and clicks are checked as they come, and
// at the end what reached the records and the error display.
class TWriteCase {
public:
    // AfterWrite: the event fires once the user's value has been written.
    TWriteCase(TCallerContext& Context, const TCallerHandler& Handler, QString Event,
               bool AfterWrite)
        : context_(Context), handler_(Handler), event_(std::move(Event)), afterWrite_(AfterWrite) {}

    // The user's action begins.
    void Arm() { armed_ = true; }
    void Fired(const QString& event) {
        if (!armed_ || ran_ || event != event_)
            return;
        ran_ = true;
        reportsBeforeRun_ = reports_.size();
        handler_.Run(context_);
    }
    // The after-event reports what was written: the line aimed at is current and holds it.
    void Reported(const Variant& value) {
        EXPECT_TRUE(context_.Data.OnAimed()) << "reported " << value.toString().toStdString();
        if (context_.Data.OnAimed()) {
            EXPECT_EQ(context_.Data.Kod(), value.toString());
        }
        reports_.push_back(value.toString());
    }
    // A click reports the choice in force: the line aimed at is current and the control shows
    // what it holds.
    void Clicked(const Variant& shown) {
        ++clicks_;
        EXPECT_TRUE(context_.Data.OnAimed()) << "clicked";
        if (context_.Data.OnAimed()) {
            EXPECT_EQ(context_.Data.Kod(), shown.toString());
        }
    }
    // A control that writes when the line is posted (an edit) holds a value of the user's: the
    // line aimed at is current, and a post now stores the value there.
    void Held(const Variant& value) {
        EXPECT_TRUE(context_.Data.OnAimed()) << "held " << value.toString().toStdString();
        reports_.push_back(value.toString());
    }

    // Nothing: the action chooses nothing (the handler took away what it needed), which is
    // neither a write nor a refusal.
    void Check(const QStringList& errorTexts, bool nothing = false) {
        EXPECT_TRUE(ran_) << "the event did not fire";
        int refusals = 0;
        for (const QString& text : errorTexts) {
            if (text == SKWriteTargetLost)
                ++refusals;
            else
                EXPECT_EQ(text, QStringLiteral("Zmiana danych"));
        }
        const bool refused = !afterWrite_ && !handler_.KeepsTarget;
        if (refused) {
            EXPECT_EQ(refusals, 1);
            EXPECT_TRUE(reports_.empty());
            EXPECT_EQ(clicks_, 0);
        } else {
            EXPECT_EQ(refusals, 0);
            EXPECT_EQ(reports_.empty(), nothing);
        }
        // The line aimed at holds the value last reported, unless the handler dropped it
        // afterwards; no other line changed.
        const bool dropped = handler_.DropsValue && reportsBeforeRun_ == reports_.size();
        const QString kod = reports_.empty() || dropped ? QStringLiteral("7") : reports_.back();
        const QString aimed = handler_.DeletesAimed ? QString() : QStringLiteral(" 2:") + kod;
        EXPECT_EQ(context_.Data.Stored(), QStringLiteral("1:5") + aimed + " 3:9 | 1:50");
    }

private:
    TCallerContext& context_;
    const TCallerHandler& handler_;
    QString event_;
    bool afterWrite_;
    bool armed_ = false;
    bool ran_ = false;
    std::size_t reportsBeforeRun_ = 0;
    std::vector<QString> reports_;
    int clicks_ = 0;
};
