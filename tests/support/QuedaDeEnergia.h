#pragma once
// What a power cut leaves on the disk, rebuilt from the record that the preloaded library
// registra_gravacoes writes of a run: of every change after the folder's first picture, only what
// was synced by the cut. A name created, renamed, linked or removed lasts once its folder is synced
// after it; a file's content is what it held at its last sync, none for a file never synced since
// it was made, and the first picture's for one never synced at all. Files come back as the same
// inodes with the times of their last sync, as a disk keeps them.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include "tests/support/TesteNoFilho.h"

class QuedaDeEnergia {
 public:
  // The folder's first picture is taken now; the record and the copies go to a folder of its own.
  explicit QuedaDeEnergia(const QString& pasta);
  ~QuedaDeEnergia();

  // What the recorded child's environment needs, with the library `biblioteca`.
  VariaveisFilho variaveis(const QString& biblioteca) const;
  // Reads the record once the run ended; the number of syncs it holds.
  int le();
  // The folder as a cut right after the nth sync (1 to le()) leaves it, in place of its content.
  void restaura(int sincronizacao) const;

 private:
  struct Evento {
    char tipo;
    QString inode, caminho, destino, copia, hora;
  };
  struct Estado {
    QMap<QString, QString> arquivos;  // name: inode
    QSet<QString> pastas;
    QMap<QString, QByteArray> conteudos;  // inode: content
    QMap<QString, QString> horas;         // inode: modification time, "<s>.<ns>"
  };
  Estado estado(int ultimo) const;
  static QString pai(const QString& caminho);
  QString inodes() const { return trabalho_ + QStringLiteral("/inodes/"); }

  QString pasta_, trabalho_;
  Estado inicial_;
  QList<Evento> eventos_;
  QList<int> sincronizacoes_;  // the index of each sync among the events
};
