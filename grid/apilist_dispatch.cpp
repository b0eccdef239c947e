// Calls by dispatch identifier: the host may drive the grid by number, as through the
// control's dual interface.  Records travel as QVariants of APIRow, APICell and APIColumn.
#include "grid/apilist.h"

namespace {

// True when the argument count lies in the inclusive range min..max. For example, AutoSize passes
// 1..3, so one, two or three arguments are accepted.
bool argCount(const QVariantList &args, qsizetype min, qsizetype max)
{
    return args.size() >= min && args.size() <= max;
}

// Converts through a 64-bit integer and then truncates to 32 bits. A variant that does not convert
// to a number yields 0.
qint32 i32(const QVariant &v) { return qint32(v.toLongLong()); }

} // namespace

// Runs the member selected by id with the host's arguments and returns its value. *ok, when given,
// reports whether id, kind and argument count matched. On any mismatch the result is an invalid
// QVariant.
QVariant APIList::Invoke(qint32 id, const QVariantList &a, InvokeKind kind, bool *ok)
{
    // Starts true. Each case clears it when the kind or the argument count does not fit.
    bool good = true;
    QVariant result;
    // Only PropertyPut counts as a write. Every other kind is handled as a property get or a
    // method call.
    const bool put = kind == InvokeKind::PropertyPut;
    // Property lets carry the value last; gets carry only their index arguments.
    auto prop = [&](auto get, auto set) {
        // A put needs exactly its one value. A get needs no arguments at all. Anything else fails
        // without touching the grid.
        if (put) {
            if (a.size() != 1) {
                good = false;
                return;
            }
            set(a[0]);
        } else if (a.isEmpty()) {
            result = get();
        } else {
            good = false;
        }
    };
    switch (id) {
    case DISPID_BackColor:
        prop([&] { return QVariant(BackColor()); }, [&](const QVariant &v) { setBackColor(i32(v)); });
        break;
    case DISPID_GridColor:
        prop([&] { return QVariant(GridColor()); }, [&](const QVariant &v) { setGridColor(i32(v)); });
        break;
    case DISPID_GridWidth:
        prop([&] { return QVariant(GridWidth()); }, [&](const QVariant &v) { setGridWidth(i32(v)); });
        break;
    case DISPID_DrawHGrid:
        prop([&] { return QVariant(DrawHGrid()); }, [&](const QVariant &v) { setDrawHGrid(v.toBool()); });
        break;
    case DISPID_DrawVGrid:
        prop([&] { return QVariant(DrawVGrid()); }, [&](const QVariant &v) { setDrawVGrid(v.toBool()); });
        break;
    case DISPID_HeadHeight:
        prop([&] { return QVariant(HeadHeight()); }, [&](const QVariant &v) { setHeadHeight(i32(v)); });
        break;
    case DISPID_RowHeight:
        prop([&] { return QVariant(RowHeight()); }, [&](const QVariant &v) { setRowHeight(i32(v)); });
        break;
    case DISPID_ShowToolTips:
        prop([&] { return QVariant(ShowToolTips()); }, [&](const QVariant &v) { setShowToolTips(v.toBool()); });
        break;
    case DISPID_NoHScroll:
        prop([&] { return QVariant(NoHScroll()); }, [&](const QVariant &v) { setNoHScroll(v.toBool()); });
        break;
    case DISPID_SelectAble:
        prop([&] { return QVariant(SelectAble()); }, [&](const QVariant &v) { setSelectAble(v.toBool()); });
        break;
    // Read-only. result is filled even on a bad call, but the final return drops it when good is
    // false.
    case DISPID_RowCount:
        good = !put && a.isEmpty();
        result = RowCount();
        break;
    case DISPID_ColumnCount:
        good = !put && a.isEmpty();
        result = ColumnCount();
        break;
    case DISPID_SortAscending:
        // Only a get with exactly one index argument is accepted.
        good = !put && a.size() == 1;
        if (good)
            result = SortAscending(i32(a[0]));
        break;
    case DISPID_RowSelected:
        // Indexed property: a put carries the index and then the value (two arguments); a get
        // carries only the index.
        if (put && a.size() == 2)
            setRowSelected(i32(a[0]), a[1].toBool());
        else if (!put && a.size() == 1)
            result = RowSelected(i32(a[0]));
        else
            good = false;
        break;
    case DISPID_RowID:
        if (put && a.size() == 2)
            setRowID(i32(a[0]), i32(a[1]));
        else if (!put && a.size() == 1)
            result = RowID(i32(a[0]));
        else
            good = false;
        break;
    default:
        // The remaining ids are methods, so a property put on any of them fails.
        if (put) {
            good = false;
            break;
        }
        switch (id) {
        case DISPID_BlendColors:
            // The assignment inside the condition is deliberate: good records the check, and the
            // call runs only when it passed.
            if ((good = argCount(a, 3, 3)))
                result = BlendColors(i32(a[0]), i32(a[1]), a[2].toFloat());
            break;
        case DISPID_AddColumn:
            if ((good = argCount(a, 3, 3)))
                result = AddColumn(a[0].toString(), i32(a[1]), a[2].toBool());
            break;
        case DISPID_AllocateAllRows:
            // AllocateAllRows returns nothing, so a successful call still yields an invalid
            // QVariant.
            if ((good = a.isEmpty()))
                AllocateAllRows();
            break;
        case DISPID_AddRow:
            if ((good = argCount(a, 1, 1)))
                result = AddRow(i32(a[0]));
            break;
        case DISPID_GetRow:
            if ((good = argCount(a, 1, 1)))
                result = QVariant::fromValue(GetRow(i32(a[0])));
            break;
        case DISPID_SetRow:
            // The record must convert to APIRow, or the call fails and SetRow is never reached.
            if ((good = argCount(a, 2, 2) && a[1].canConvert<APIRow>()))
                SetRow(i32(a[0]), a[1].value<APIRow>());
            break;
        case DISPID_GetCell:
            if ((good = argCount(a, 2, 2)))
                result = QVariant::fromValue(GetCell(i32(a[0]), i32(a[1])));
            break;
        case DISPID_SetCell:
            if ((good = argCount(a, 3, 3) && a[2].canConvert<APICell>()))
                SetCell(i32(a[0]), i32(a[1]), a[2].value<APICell>());
            break;
        case DISPID_GetColumn:
            if ((good = argCount(a, 1, 1)))
                result = QVariant::fromValue(GetColumn(i32(a[0])));
            break;
        case DISPID_SetColumn:
            if ((good = argCount(a, 2, 2) && a[1].canConvert<APIColumn>()))
                SetColumn(i32(a[0]), a[1].value<APIColumn>());
            break;
        case DISPID_Repaint:
            if ((good = a.isEmpty()))
                Repaint();
            break;
        case DISPID_DeleteSelection:
            if ((good = a.isEmpty()))
                DeleteSelection();
            break;
        case DISPID_Clear:
            if ((good = a.isEmpty()))
                Clear();
            break;
        case DISPID_AutoSize:
            // Missing trailing arguments default to -1 and true. For example, (2) becomes
            // AutoSize(2, -1, true).
            if ((good = argCount(a, 1, 3)))
                AutoSize(i32(a[0]), a.size() > 1 ? i32(a[1]) : -1, a.size() > 2 ? a[2].toBool() : true);
            break;
        case DISPID_Sort:
            // Absent secondary sort columns become -1, which Sort accepts and skips when building
            // keys. For example, (true, 0) becomes Sort(true, 0, -1, -1).
            if ((good = argCount(a, 2, 4)))
                Sort(a[0].toBool(), i32(a[1]), a.size() > 2 ? i32(a[2]) : -1, a.size() > 3 ? i32(a[3]) : -1);
            break;
        default:
            // An unknown id is a failed call.
            good = false;
            break;
        }
    }
    // ok may be null when the caller does not need the status.
    if (ok)
        *ok = good;
    return good ? result : QVariant();
}
