#pragma once

#include "cycle_record/cycle_record.h"

#include <QString>
#include <QStringList>

class QSqlQuery;

namespace history {

// The summary columns of the history's table of cycles, in the order of the functions below.
QString SummaryColumns();
int SummaryColumnCount();
// The table's columns: its key, then the summary's, with their types.
QString SummaryColumnDefinitions();
// The summary's columns, with their types, that the history's schema version added.
QStringList SummaryColumnsAddedIn(int version);

// Binds a record's summary, in that order, as the query's next values.
void BindSummary(QSqlQuery& query, const cycle_record::CycleRecord& record);

// The summary of the row the query is on, from its column first on; no profiles, nor where
// the wrong data or what could not be read lies.
cycle_record::CycleRecord SummaryAt(const QSqlQuery& query, int first);

} // namespace history
