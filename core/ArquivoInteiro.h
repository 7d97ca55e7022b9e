#pragma once
// A file written whole or not at all. The data go to a passing file beside the target; only once
// every byte is written, its size is what was meant and it is synced to the disk does it take the
// target's name, and the folder is synced after. A buffered write, a flush or a close can each be
// the one that meets a full disk: every one of them is checked, so a file that counts as written
// holds all it should. A full disk is told as such ("disco cheio").
// A passing file is named after its target and its writer's process ("X.TXT.passagem-<pid>-<n>")
// and locked (flock) while written: one a killed writer left is removed by the next writer in its
// folder, or at the next start, and never one a live writer, of this program or another, holds.
#include <QByteArray>
#include <QString>

// What a file call's error number means to the user.
QString TextoErroArquivo(int erro);
// Whether an error text tells of a full disk.
bool FaltouEspaco(const QString& texto);
// Puts a folder's entries (files created, renamed or deleted in it) on the disk; 0, or the error number.
int SincronizaPasta(const QString& pasta);
// Gives `de` the name `para` in one step, replacing a file under it (QFile::rename refuses to);
// false, with errno set, when it could not.
bool Renomeia(const QString& de, const QString& para);

class ArquivoInteiro {
 public:
  // novo: the target must not be there yet; a name taken, even by a link, is neither written
  // through nor replaced, and the file fails as one that exists.
  explicit ArquivoInteiro(const QString& destino, bool novo = false);
  ~ArquivoInteiro();  // an unfinished passing file goes
  ArquivoInteiro(const ArquivoInteiro&) = delete;
  ArquivoInteiro& operator=(const ArquivoInteiro&) = delete;

  // Each false with erro() set; after a failure the rest do nothing and fail too.
  bool abre();
  bool grava(const char* dados, qint64 tamanho);
  bool grava(const QByteArray& dados) { return grava(dados.constData(), dados.size()); }
  // The passing file takes the target's name once the disk holds every byte written to it.
  bool conclui();

  const QString& erro() const { return erro_; }

 private:
  bool falha(int erro);
  void descarta();

  bool daNome();

  QString destino_, passagem_;
  bool novo_;
  int fd_ = -1;
  qint64 gravados_ = 0;
  QString erro_;
};

// Removes the passing files of the folder that writers killed while writing left behind.
void LimpaPassagens(const QString& pasta);

// The data as the whole file `destino` (a new one only, with `novo`); empty when done, else why not.
QString GravaArquivoInteiro(const QString& destino, const QByteArray& dados, bool novo = false);
// A copy of `origem` as the whole file `destino`, which takes the origin's permissions; empty when
// done, else why not.
QString CopiaArquivoInteiro(const QString& origem, const QString& destino);
// A file written by other means made durable: its data, then its name in its folder; empty when
// done, else why not.
QString SincronizaArquivo(const QString& caminho);
