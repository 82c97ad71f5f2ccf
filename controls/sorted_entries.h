#pragma once

#include <QDir>
#include <QStringList>

// The names of a directory's entries of the kinds in filters, ordered by name as a person
// reads them: case aside, in the locale's order. Both file-system lists share this order.
inline QStringList SortedEntries(const QString& directory, QDir::Filters filters) {
    return QDir(directory).entryList(filters, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
}
