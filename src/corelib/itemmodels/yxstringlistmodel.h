// yxstringlistmodel.h - a ready, editable list model over a YxStringList:
// display and edit role give the string of a row; rows can be inserted,
// removed and moved.
#ifndef YXSTRINGLISTMODEL_H
#define YXSTRINGLISTMODEL_H

#include "yxabstractitemmodel.h"
#include "yxstringlist.h"

class YX_CORE_EXPORT YxStringListModel : public YxAbstractListModel
{
    YX_OBJECT

public:
    explicit YxStringListModel(YxObject *parent = nullptr);
    explicit YxStringListModel(const YxStringList &strings, YxObject *parent = nullptr);
    ~YxStringListModel() override;

    int rowCount(const YxModelIndex &parent = YxModelIndex()) const override;
    YxVariant data(const YxModelIndex &index, int role = Yx::DisplayRole) const override;
    // Display and edit role; the value is stored as text.
    bool setData(const YxModelIndex &index, const YxVariant &value, int role = Yx::EditRole) override;
    // Rows are editable and draggable; the root accepts drops.
    Yx::ItemFlags flags(const YxModelIndex &index) const override;

    // New rows hold empty strings.
    bool insertRows(int row, int count, const YxModelIndex &parent = YxModelIndex()) override;
    bool removeRows(int row, int count, const YxModelIndex &parent = YxModelIndex()) override;
    bool moveRows(const YxModelIndex &sourceParent, int sourceRow, int count,
                  const YxModelIndex &destinationParent, int destinationChild) override;
    Yx::DropActions supportedDropActions() const override;

    YxStringList stringList() const;
    // Resets the model.
    void setStringList(const YxStringList &strings);

private:
    YxStringList m_strings;
};

#endif // YXSTRINGLISTMODEL_H
