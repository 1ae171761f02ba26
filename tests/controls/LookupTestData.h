#pragma once

#include "controls/KDBLookupControl.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemoryDataSet.h"
#include "tests/controls/CallerHandlers.h"

#include <QLatin1Char>
#include <QString>

// The data of the lookup controls' tests: a list of goods (key ID, NAZWA "Towar 001" on) and a
// bound dataset with one record whose KOD holds 5.
class LookupTestData {
protected:
    LookupTestData() {
        list.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
        list.FieldDefs().Add(QStringLiteral("NAZWA"), ftString, 12);
        list.Open();
        listSource.SetDataSet(&list);
        bound.FieldDefs().Add(QStringLiteral("KOD"), ftInteger);
        bound.Open();
        bound.AppendRecord({5});
        boundSource.SetDataSet(&bound);
    }

    // Goods 1 to count, the list on the first.
    void Fill(int count) {
        for (int id = 1; id <= count; ++id)
            list.AppendRecord({id, QStringLiteral("Towar %1").arg(id, 3, 10, QLatin1Char('0'))});
        list.First();
    }
    // The control shows the goods by NAZWA and ID and writes the chosen ID into KOD.
    void Bind(TKDBLookupControl* control) {
        control->SetListSource(&listSource);
        control->SetKeyFieldName(QStringLiteral("ID"));
        control->SetListFieldName(QStringLiteral("NAZWA;ID"));
        control->SetDataSource(&boundSource);
        control->SetDataFieldName(QStringLiteral("KOD"));
    }
    int Kod() const { return bound.FieldByName(QStringLiteral("KOD"))->Value().toInt(); }

    TMemoryDataSet list;
    TMemoryDataSet bound;
    TDataSource listSource;
    TDataSource boundSource;
};

// A case of a lookup control's table of caller handlers: the control lists the goods of Goods by
// ListField and writes the chosen ID into the order lines' KOD, and every event it fires on the
// way of a user's action reaches the case.
inline void BindForWriteCase(TKDBLookupControl& Control, TDataSource& Goods,
                             const QString& ListField, TOrderLines& Lines, TWriteCase& Write) {
    Control.SetListSource(&Goods);
    Control.SetKeyFieldName(QStringLiteral("ID"));
    Control.SetListFieldName(ListField);
    Control.SetDataSource(&Lines.LinesSource);
    Control.SetDataFieldName(QStringLiteral("KOD"));
    Control.OnEnter = [&Write](QObject*) { Write.Fired("OnEnter"); };
    Control.OnKeyDown = [&Write](QObject*, Word&, TShiftState) { Write.Fired("OnKeyDown"); };
    Control.OnKeyPress = [&Write](QObject*, QChar&) { Write.Fired("OnKeyPress"); };
    Control.OnKeyUp = [&Write](QObject*, Word&, TShiftState) { Write.Fired("OnKeyUp"); };
    Control.OnMouseDown = [&Write](QObject*, TMouseButton, TShiftState, int, int) {
        Write.Fired("OnMouseDown");
    };
    Control.OnMouseMove = [&Write](QObject*, TShiftState, int, int) { Write.Fired("OnMouseMove"); };
    Control.OnMouseUp = [&Write](QObject*, TMouseButton, TShiftState, int, int) {
        Write.Fired("OnMouseUp");
    };
    Control.OnKBeforeChange = [&Write](QObject*, const Variant&, const Variant&, bool&) {
        Write.Fired("OnKBeforeChange");
    };
    Control.OnKAfterChange = [&Write](QObject*, const Variant&, const Variant& is) {
        Write.Reported(is);
        Write.Fired("OnKAfterChange");
    };
    Control.OnClick = [&Write, &Control](QObject*) {
        Write.Clicked(Control.KeyValue());
        Write.Fired("OnClick");
    };
}
