#pragma once
// The sample distributor (tools/distribuidor) on a free loopback port, laid out in a temporary
// folder without packages unless the options name them ("--pacotes"), and the program's settings
// pointing the session at it.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <QTemporaryDir>

class DistribuidorLocal {
 public:
  // Extra options of the server ("--recusa", "*.ZIP", "--pacotes", "catalogo" ...); "--sem-mlsd"
  // starts it as a server without MLSD, which lists only with LIST.
  explicit DistribuidorLocal(const QStringList& opcoes = {});
  ~DistribuidorLocal();

  bool pronto() const { return pronto_; }
  int porta() const { return porta_; }
  QString pasta() const { return dir_.path() + QStringLiteral("/ftp/"); }

  // Writes the settings file of the program folder: this server, the account given.
  void configura(const QString& programa, const QString& senha = QStringLiteral("enorva40")) const;
  // The same for any server on loopback (one that never answers, say).
  static void aponta(const QString& programa, int porta, const QString& senha = QStringLiteral("enorva40"));
  // Waits (at most 20 s) until the file exists under the server folder.
  bool esperaArquivo(const QString& relativo) const;
  // Runs the session `sessao`, pressing "Parar" on its window once the server holds its 226 to the
  // first upload (a server started with "--segura stor"): that upload ends in doubt. Whether the
  // server held one.
  bool paraNoEnvioSegurado(const std::function<void()>& sessao) const;
  // What the server has written so far, waiting up to `esperaMs` for a line that holds `ate`
  // (the server writes "<name> respondido" for each file it received whole and answered).
  QString saida(const QString& ate = {}, int esperaMs = 0);
  static int portaLivre();
  // The server dies as a machine that goes down: its connections drop and its port refuses.
  void mata();

 private:
  QTemporaryDir dir_;
  QProcess servidor_;
  QByteArray saida_;
  int porta_ = 0;
  bool pronto_ = false;
};
