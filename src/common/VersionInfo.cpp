#include "VersionInfo.h"

#include "TextUtils.h"

#include <QFile>
#include <algorithm>

extern "C" const char OvrimoDezireVersionBlock[];

namespace od {

TVersionTable VersionTable;

namespace {

// The block's marker, built at run time so that this code's own constants never match it.
QByteArray BlockMarker() {
  QByteArray marker("KCOLB-NOISREV-ZDVO");
  std::reverse(marker.begin(), marker.end());
  return marker.append('\0');
}

// A version block read from a file: its size in bytes, its string table's name, and the
// names and values of that table.
struct TBlock {
  qsizetype size = 0;
  QString table;
  QList<std::pair<QString, QString>> values;
};

// Finds the first whole block in aData: the marker, the table's name, then name and value
// strings until an empty name. A block cut short is passed over.
TBlock FindBlock(QByteArrayView aData) {
  // Refer to the program's own block, so that the linker brings it in with this code.
  asm volatile("" : : "r"(OvrimoDezireVersionBlock));
  const QByteArray marker = BlockMarker();
  for (qsizetype at = aData.indexOf(marker); at >= 0; at = aData.indexOf(marker, at + 1)) {
    TBlock block;
    QStringList strings;
    for (qsizetype pos = at + marker.size(); pos < aData.size();) {
      const qsizetype end = aData.indexOf('\0', pos);
      if (end < 0) break;
      const bool atName = strings.size() % 2 == 1; // table, then name and value pairs
      if (end == pos && atName) {
        block.size = end + 1 - at;
        block.table = strings.takeFirst();
        for (qsizetype i = 0; i + 1 < strings.size(); i += 2)
          block.values.append({strings[i], strings[i + 1]});
        return block;
      }
      strings.append(QString::fromUtf8(aData.sliced(pos, end - pos)));
      pos = end + 1;
    }
  }
  return {};
}

// Looks a value up as a version query would: the path's parts, separated by one or more
// backslashes, must be "StringFileInfo", the block's table, then a name.
bool QueryValue(const TBlock& aBlock, const QString& aPath, QString& aValue) {
  const QStringList parts = aPath.split(u'\\', Qt::SkipEmptyParts);
  if (parts.size() != 3 || !SameTextAscii(parts[0] + u'\\' + parts[1], aBlock.table)) return false;
  for (const auto& [name, value] : aBlock.values) {
    if (SameTextAscii(name, parts[2])) {
      aValue = value;
      return true;
    }
  }
  return false;
}

} // namespace

void ReadVersionInfo(const QString& aPath, TVersionTable& aTable) {
  aTable = TVersionTable();
  QFile file(aPath);
  TBlock block;
  if (file.open(QIODevice::ReadOnly)) {
    if (const uchar* mapped = file.map(0, file.size()))
      block = FindBlock({mapped, file.size()});
    else
      block = FindBlock(file.readAll());
  }
  if (block.size == 0) {
    aTable.Label[0] = QStringLiteral("Versão não encontrada");
    return;
  }
  aTable.Label[0] = QStringLiteral("VersionInfoSize = ");
  aTable.Value[0] = QString::number(block.size);
  for (size_t i = 0; i < VersionNames.size(); ++i) {
    const QString name = QString::fromLatin1(VersionNames[i]);
    QString value;
    if (QueryValue(block, QStringLiteral("\\\\StringFileInfo\\\\041604E4\\\\") + name, value)) {
      aTable.Label[i + 1] = name + QStringLiteral(" = ");
      aTable.Value[i + 1] = value;
    }
  }
}

QString GetVersionValue(const QString& aName, const TVersionTable& aTable) {
  const QString label = aName + QStringLiteral(" = ");
  for (size_t i = 0; i < aTable.Label.size(); ++i)
    if (SameTextAscii(label, aTable.Label[i])) return aTable.Value[i];
  return NoneText;
}

} // namespace od
