/*
 * Keeps the rows of a flat list model in one string list, where a row number is the position in
 * that list. Changes to existing contents are either followed by dataChanged or bracketed by the
 * base class's begin and end calls, which keep listeners and persistent indexes in step. A refused
 * edit returns false before the list is touched.
 */
#include "yxstringlistmodel.h"

#include "yxstring.h"

YxStringListModel::YxStringListModel(YxObject *parent) : YxAbstractListModel(parent) {}

YxStringListModel::YxStringListModel(const YxStringList &strings, YxObject *parent)
    : YxAbstractListModel(parent), m_strings(strings)
{
}

YxStringListModel::~YxStringListModel() = default;

int YxStringListModel::rowCount(const YxModelIndex &parent) const
{
    // Only the root has rows; a valid parent is itself a string and has no children.
    return parent.isValid() ? 0 : int(m_strings.size());
}

YxVariant YxStringListModel::data(const YxModelIndex &index, int role) const
{
    if (index.row() < 0 || index.row() >= m_strings.size())
        return YxVariant();
    if (role == Yx::DisplayRole || role == Yx::EditRole)
        return YxVariant(m_strings.at(index.row()));
    return YxVariant();
}

bool YxStringListModel::setData(const YxModelIndex &index, const YxVariant &value, int role)
{
    // A row number from another model's index would pick an unrelated string here, so the model is
    // compared too.
    if (index.model() != this || index.row() < 0 || index.row() >= m_strings.size())
        return false;
    if (role != Yx::DisplayRole && role != Yx::EditRole)
        return false;
    const YxString text = value.toString();
    // Unchanged text counts as success but sends no signal.
    if (m_strings.at(index.row()) == text)
        return true;
    m_strings[index.row()] = text;
    // Both roles are named because data() answers them from the same string.
    YX_EMIT dataChanged(index, index, YxList<int>{Yx::DisplayRole, Yx::EditRole});
    return true;
}

Yx::ItemFlags YxStringListModel::flags(const YxModelIndex &index) const
{
    if (!index.isValid())
        return YxAbstractListModel::flags(index) | Yx::ItemIsDropEnabled;
    return YxAbstractListModel::flags(index) | Yx::ItemIsEditable | Yx::ItemIsDragEnabled;
}

bool YxStringListModel::insertRows(int row, int count, const YxModelIndex &parent)
{
    // A row equal to the row count is allowed and appends.
    if (count < 1 || row < 0 || row > rowCount(parent) || parent.isValid())
        return false;
    // The last row is inclusive: inserting 2 rows at row 3 announces 3 to 4.
    beginInsertRows(YxModelIndex(), row, row + count - 1);
    m_strings.insert(row, count, YxString());
    endInsertRows();
    return true;
}

bool YxStringListModel::removeRows(int row, int count, const YxModelIndex &parent)
{
    if (count < 1 || row < 0 || row + count > rowCount(parent) || parent.isValid())
        return false;
    beginRemoveRows(YxModelIndex(), row, row + count - 1);
    m_strings.remove(row, count);
    endRemoveRows();
    return true;
}

bool YxStringListModel::moveRows(const YxModelIndex &sourceParent, int sourceRow, int count,
                                 const YxModelIndex &destinationParent, int destinationChild)
{
    if (sourceParent.isValid() || destinationParent.isValid() || count < 1)
        return false;
    // On refusal no change is open, so endMoveRows() must not be called.
    if (!beginMoveRows(YxModelIndex(), sourceRow, sourceRow + count - 1, YxModelIndex(), destinationChild))
        return false;
    YxStringList block;
    for (int i = 0; i < count; ++i)
        block.append(m_strings.at(sourceRow + i));
    m_strings.remove(sourceRow, count);
    // The destination was counted with the block still in place.
    const int at = destinationChild > sourceRow ? destinationChild - count : destinationChild;
    // Moving 2 rows from row 1 to 4 in A B C D E leaves A D E after the removal; at is 4 - 2 = 2,
    // which gives A D B C E.
    for (int i = 0; i < count; ++i)
        m_strings.insert(at + i, block.at(i));
    endMoveRows();
    return true;
}

Yx::DropActions YxStringListModel::supportedDropActions() const
{
    return Yx::CopyAction | Yx::MoveAction;
}

YxStringList YxStringListModel::stringList() const
{
    return m_strings;
}

void YxStringListModel::setStringList(const YxStringList &strings)
{
    // The whole content is replaced, so persistent indexes into the old list turn invalid rather
    // than being moved.
    beginResetModel();
    m_strings = strings;
    endResetModel();
}
