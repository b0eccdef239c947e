/*
 * Holds the shared connection-failure flag and the one installed CDDB chooser; with none
 * installed, chooseCddbMatch answers 0, the first match.
 */
#include "lookup/onlinelookup.h"

bool LookupConnFailed = false;

namespace {
CddbChooser &chooserSlot()
{
    static CddbChooser chooser;
    return chooser;
}
} // namespace

void setCddbChooser(CddbChooser chooser)
{
    chooserSlot() = std::move(chooser);
}

int chooseCddbMatch(const QStringList &lines)
{
    const CddbChooser &chooser = chooserSlot();
    return chooser ? chooser(lines) : 0;
}
