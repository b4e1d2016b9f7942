#pragma once
// The play list being shown, one row per entry in play order: the one list that the
// follow-along panel, the track bar, the seen marks and the resume point read, by entry index.
// Row i is play-list entry i whatever its text: two entries naming one mark, or an entry that
// writes a mark's name in other letter case, are told apart by their index, never by their text.
//
// Whoever walks the play list fills it (the entries as the walk resolved them to marks) and says
// which entry is current; the lesson says which marks are seen. Called on the UI thread only.

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace od {

struct TPlayListEntry {
  // The entry as the play list writes it (Qt::DisplayRole).
  QString FText;
  // The mark it names, as the walk found it: its own name and its points in ms. An entry that
  // names no mark has an empty name and is passed over by the walk.
  QString FMarkName;
  int FIni = 0;
  int FFim = 0;
  bool FResolved = false;
};

class TPlayListModel : public QAbstractListModel {
  Q_OBJECT
public:
  enum TRole {
    MarkNameRole = Qt::UserRole + 1,
    IniRole,
    FimRole,
    ResolvedRole,
    // The entry being played.
    CurrentRole,
    // The entry's mark has been played to its end (in this lesson or an earlier presentation).
    SeenRole,
  };

  explicit TPlayListModel(QObject* aParent = nullptr);

  int rowCount(const QModelIndex& aParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& aIndex, int aRole = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  // A new list: no entry is current; the seen marks set last apply to it.
  void SetEntries(const QList<TPlayListEntry>& aEntries);
  // The same with entries of those texts, naming no mark (a panel that stands alone).
  void SetTexts(const QStringList& aTexts);
  int Count() const { return int(FEntries.size()); }
  // Entry aIndex; an empty one out of range.
  const TPlayListEntry& Entry(int aIndex) const;

  // Makes entry aIndex current (-1, or any index out of range: none).
  void SetCurrent(int aIndex);
  int Current() const { return FCurrent; }

  // The marks seen, by their own names (as the lesson keeps them): an entry shows as seen when
  // the mark it names is one of them. Kept for the lists set later, until set again.
  void SetSeenMarks(const QStringList& aNames);
  const QStringList& SeenMarks() const { return FSeenNames; }
  bool isSeen(int aIndex) const;

signals:
  // Entry aIndex is now the current one (-1: none). After the rows' dataChanged.
  void CurrentChanged(int aIndex);

private:
  void RowChanged(int aIndex, int aRole);

  QList<TPlayListEntry> FEntries;
  QList<bool> FSeen;
  QStringList FSeenNames;
  int FCurrent = -1;
};

} // namespace od
