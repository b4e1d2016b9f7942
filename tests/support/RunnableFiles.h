#pragma once
// A table of real files, by name and content, that a file link may lead to: those the desktop
// would run (a program, a script, a Windows or Java program, an application's shortcut) and
// those it would show. None has an execute bit: that case is refused on its own. The player's
// judgement of links and `mmrk check` read the same table.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace od {

// What following a link to the file comes to.
enum class TFileVerdict {
  fvOpens,    // handed to the desktop's opener
  fvProgram,  // refused: "é um programa e não será executado"
  fvShortcut, // refused: "é um atalho de aplicativo e não será aberto"
};

struct TRunnableFile {
  const char* name;
  QByteArray content;
  TFileVerdict verdict;
};

namespace runnable_content {
// The first bytes of an ELF program linked at a fixed address (e_type 2) and of one as built
// today, position-independent (e_type 3).
inline const QByteArray ElfProgram = QByteArray("\x7f"
                                                "ELF\x02\x01\x01",
                                                7) +
                                     QByteArray(9, '\0') + QByteArray("\x02\x00\x3e\x00", 4) +
                                     QByteArray(44, '\0');
inline const QByteArray ElfPie = QByteArray("\x7f"
                                            "ELF\x02\x01\x01",
                                            7) +
                                 QByteArray(9, '\0') + QByteArray("\x03\x00\x3e\x00", 4) +
                                 QByteArray(44, '\0');
inline const QByteArray DosProgram =
    QByteArray("MZ\x90\x00\x03\x00\x00\x00", 8) + QByteArray(56, '\0');
inline const QByteArray Zip = QByteArray("PK\x03\x04\x14\x00\x00\x00", 8) + QByteArray(22, '\0');
inline const QByteArray JavaClass = QByteArray("\xca\xfe\xba\xbe\x00\x00\x00\x34", 8);
inline const QByteArray OleStorage =
    QByteArray("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) + QByteArray(56, '\0');
} // namespace runnable_content

inline const TRunnableFile RunnableFiles[] = {
    // Native programs, whatever they are named.
    {"ferramenta", runnable_content::ElfProgram, TFileVerdict::fvProgram},
    {"ferramenta.dat", runnable_content::ElfPie, TFileVerdict::fvProgram},
    {"programa.pdf", runnable_content::ElfPie, TFileVerdict::fvProgram},
    {"jogo.AppImage", "x", TFileVerdict::fvProgram},
    {"biblioteca.so", "x", TFileVerdict::fvProgram},
    // Windows programs and installers, which Wine runs.
    {"setup.exe", runnable_content::DosProgram, TFileVerdict::fvProgram},
    {"SETUP.EXE", "x", TFileVerdict::fvProgram},
    {"instalar.txt", runnable_content::DosProgram, TFileVerdict::fvProgram},
    {"instalador.msi", runnable_content::OleStorage, TFileVerdict::fvProgram},
    // Java programs, which the Java runtime runs (a JNLP file fetches and runs one).
    {"app.jar", runnable_content::Zip, TFileVerdict::fvProgram},
    {"Aula.class", runnable_content::JavaClass, TFileVerdict::fvProgram},
    {"aula.jnlp", "<?xml version=\"1.0\"?>\n<jnlp spec=\"1.0+\"></jnlp>\n",
     TFileVerdict::fvProgram},
    // Scripts without an execute bit: by their names, or, when the name says nothing, by their
    // first line.
    {"instalar.sh", "echo ola\n", TFileVerdict::fvProgram},
    {"instalar.sh.", "echo ola\n", TFileVerdict::fvProgram},
    {"instalar", "#!/bin/sh\necho ola\n", TFileVerdict::fvProgram},
    {"exemplo.py", "print('ola')\n", TFileVerdict::fvProgram},
    {"exemplo", "#!/usr/bin/env python3\nprint('ola')\n", TFileVerdict::fvProgram},
    {"exemplo.pl", "print 1;\n", TFileVerdict::fvProgram},
    {"exemplo.rb", "puts 1\n", TFileVerdict::fvProgram},
    {"exemplo.js", "alert(1)\n", TFileVerdict::fvProgram},
    // An application's shortcut in KDE's old form.
    {"atalho.kdelnk", "x", TFileVerdict::fvShortcut},
    // What the desktop shows.
    {"Roteiro.txt", "Leia o capítulo 2.\n", TFileVerdict::fvOpens},
    {"LEIA-ME", "Leia o capítulo 2.\n", TFileVerdict::fvOpens},
    {"slides.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", TFileVerdict::fvOpens},
    {"exercicios.zip", runnable_content::Zip, TFileVerdict::fvOpens},
    {"planilha.xls", runnable_content::OleStorage, TFileVerdict::fvOpens},
    // Data, though the database derives JSON from JavaScript for its syntax.
    {"dados.json", "{\"aula\": 1}\n", TFileVerdict::fvOpens},
    // A text named as text is shown as text, even when it starts as a script does or mentions
    // what a script says in its first lines.
    {"script-comentado.txt", "#!/bin/sh\necho ola\n", TFileVerdict::fvOpens},
    {"notas.txt", "Use /bin/sh.\nuse strict; BEGIN { }\n", TFileVerdict::fvOpens},
};

// Writes every file of the table into aFolder, readable and not executable.
inline bool WriteRunnableFiles(const QTemporaryDir& aFolder) {
  for (const TRunnableFile& file : RunnableFiles) {
    QFile out(aFolder.filePath(QString::fromUtf8(file.name)));
    if (!out.open(QIODevice::WriteOnly) || out.write(file.content) != file.content.size())
      return false;
    out.close();
    if (!out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                            QFile::ReadOther))
      return false;
  }
  return true;
}

} // namespace od
