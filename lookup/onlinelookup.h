// State the online lookups share with the jobs that run them.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Cleared by the online clients at the start of a search, set when a reply came back empty
// (no connection); read by the lookup job.
extern bool LookupConnFailed;

// Lets the user choose one of several CDDB matches: returns the chosen line's index, or -1
// when the user cancelled.  The choice window installs itself here (lookup/ui); without
// one the first match is taken.
using CddbChooser = std::function<int(const QStringList &lines)>;
void setCddbChooser(CddbChooser chooser);
int chooseCddbMatch(const QStringList &lines);
