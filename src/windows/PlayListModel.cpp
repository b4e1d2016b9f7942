#include "windows/PlayListModel.h"

namespace od {

TPlayListModel::TPlayListModel(QObject* aParent) : QAbstractListModel(aParent) {}

int TPlayListModel::rowCount(const QModelIndex& aParent) const {
  return aParent.isValid() ? 0 : Count();
}

QVariant TPlayListModel::data(const QModelIndex& aIndex, int aRole) const {
  if (!aIndex.isValid() || aIndex.row() >= Count()) return {};
  const TPlayListEntry& entry = FEntries.at(aIndex.row());
  switch (aRole) {
  case Qt::DisplayRole:
    return entry.FText;
  case MarkNameRole:
    return entry.FMarkName;
  case IniRole:
    return entry.FIni;
  case FimRole:
    return entry.FFim;
  case ResolvedRole:
    return entry.FResolved;
  case CurrentRole:
    return aIndex.row() == FCurrent;
  case SeenRole:
    return isSeen(aIndex.row());
  default:
    return {};
  }
}

QHash<int, QByteArray> TPlayListModel::roleNames() const {
  QHash<int, QByteArray> names = QAbstractListModel::roleNames();
  names.insert(MarkNameRole, "markName");
  names.insert(IniRole, "ini");
  names.insert(FimRole, "fim");
  names.insert(ResolvedRole, "resolved");
  names.insert(CurrentRole, "current");
  names.insert(SeenRole, "seen");
  return names;
}

void TPlayListModel::SetEntries(const QList<TPlayListEntry>& aEntries) {
  const bool hadCurrent = FCurrent >= 0;
  beginResetModel();
  FEntries = aEntries;
  FCurrent = -1;
  FSeen.clear();
  FSeen.reserve(FEntries.size());
  for (const TPlayListEntry& entry : std::as_const(FEntries))
    FSeen.append(entry.FResolved && FSeenNames.contains(entry.FMarkName));
  endResetModel();
  if (hadCurrent) emit CurrentChanged(-1);
}

void TPlayListModel::SetTexts(const QStringList& aTexts) {
  QList<TPlayListEntry> entries;
  entries.reserve(aTexts.size());
  for (const QString& text : aTexts)
    entries.append({text, {}, 0, 0, false});
  SetEntries(entries);
}

const TPlayListEntry& TPlayListModel::Entry(int aIndex) const {
  static const TPlayListEntry kNone;
  return aIndex >= 0 && aIndex < Count() ? FEntries.at(aIndex) : kNone;
}

void TPlayListModel::SetCurrent(int aIndex) {
  if (aIndex < 0 || aIndex >= Count()) aIndex = -1;
  if (aIndex == FCurrent) return;
  const int before = std::exchange(FCurrent, aIndex);
  RowChanged(before, CurrentRole);
  RowChanged(FCurrent, CurrentRole);
  emit CurrentChanged(FCurrent);
}

void TPlayListModel::SetSeenMarks(const QStringList& aNames) {
  FSeenNames = aNames;
  for (int i = 0; i < Count(); ++i) {
    const TPlayListEntry& entry = FEntries.at(i);
    const bool seen = entry.FResolved && FSeenNames.contains(entry.FMarkName);
    if (seen == FSeen.at(i)) continue;
    FSeen[i] = seen;
    RowChanged(i, SeenRole);
  }
}

bool TPlayListModel::isSeen(int aIndex) const {
  return aIndex >= 0 && aIndex < FSeen.size() && FSeen.at(aIndex);
}

void TPlayListModel::RowChanged(int aIndex, int aRole) {
  if (aIndex < 0 || aIndex >= Count()) return;
  const QModelIndex at = index(aIndex);
  emit dataChanged(at, at, {aRole});
}

} // namespace od
