#pragma once
// The downloads of a session: the version check, the wanted masks worked off store by store, and
// the transfer of a mask's files, each deleted on the server once it is here.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <exception>

#include "core/importacao/PacotesImportados.h"
#include "transmission/ListagemFtp.h"
#include "transmission/MascarasEsperadas.h"

class ContextoSessao;

class RecebimentosSessao {
 public:
  explicit RecebimentosSessao(ContextoSessao& contexto);

  // Fetches the latest update package when its version is above the program's.
  void verificaVersao(const QString& versaoPrograma);
  void recuperaArquivos(bool instalacao);
  // Fetches the files of the mask ("folder/" in front and "=date" behind allowed) into pasta and
  // deletes them on the server; the names received. Only package names are taken when pacotes.
  // A failure other than that of one file raises.
  QStringList TransfereArquivos(const QString& entrada, const QString& pasta, bool pacotes);
  QStringList ListaArquivosServidor(const QString& mascara);
  // The text of the failure, empty when the server deleted it.
  QString ApagaArquivo(const QByteArray& nome);
  // Shows and logs the server files left alone in the session: one line for each reason, with
  // the count and the first names.
  void informaRecusados();
  // Brings the records of imported packages up to what the session's listings showed.
  void acompanhaImportados();

 private:
  void adicionaMascarasDasLojas();
  void trabalhaMascaras(bool instalacao);
  // Fetches a mask of the store's; a failure is reported with the store's code.
  void recebeDaLoja(const QString& codigo, const QString& entrada);
  void falhaDaLoja(const QString& codigo, const std::exception& e);
  QStringList recebe(const MascaraServidor& m, const QString& pasta, bool pacotes);
  // Why a listed file is not taken into pasta; empty when it may be.
  static QString motivoDaRecusa(const QString& nome, const QString& pasta, bool pacotes);
  bool recebeArquivo(const ArquivoServidor& arquivo, const QString& pasta);
  QList<ArquivoServidor> listaMascara(const QString& mascara);
  // The files of the current folder, listed once per login and kept as the session takes them.
  // The listings that answered, of the distributor's account, go to listagensVistas_.
  QList<ArquivoServidor>& listagem();
  void anotaListagem(const QList<ArquivoServidor>& listados);
  void aguardaNovaListagem();
  // Leaves a server file alone for the rest of the session, counted under its reason.
  void recusa(const QString& nome, const QString& motivo);
  QString pastaMostrada() const;  // the current server folder, "/" for the login folder

  struct Recusados {
    QString motivo;
    int quantidade = 0;
    QStringList primeiros;
  };

  ContextoSessao& c_;
  QSet<QString> recusados_;  // server files ("folder/name") not taken in this session
  QList<Recusados> porMotivo_;
  QSet<QString> listagensFalhas_;  // "account folder" of the failed listings in the log
  QHash<QString, QList<ArquivoServidor>> listagens_;  // by folder
  int loginListado_ = 0;
  ListagensDoServidor listagensVistas_;
};
