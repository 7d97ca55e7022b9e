#pragma once
// The import of received packages: every "40_C" archive of the work folder, kind after kind in a
// fixed order, each package through the routine of its kind and in one transaction of its own.
#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "core/db/ErroBanco.h"

class DataSet;
class Table;
class Database;
class QLabel;
class QProgressBar;
class ImportacaoPacotes;

// The installer imports one more kind (return requests) and has its own invoice routine.
enum class EdicaoImportacao { Loja, Instalador };

// What a routine is given: the bare names of the text files it reads (no folder).
struct ArquivosPacote {
  QString arquivo;
  QString abrangencias;  // the promotions' coverage file, from the "40_CBA" companion
  int posicao = 0;       // the package's position within its kind, from 0
};

// A failure that may pass, as a failure of the database may (a folder that cannot be written
// now): the package waits for the next run.
class ErroPassageiro : public std::runtime_error {
 public:
  explicit ErroPassageiro(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
};

// An import routine returns an empty text when the file was imported (row errors it reported
// itself), NenhumArquivoRecebido when it does not recognise the file, or an error text. It may
// also raise: ErroConteudo when the content cannot be read, ErroBanco for the database,
// ErroPassageiro. Only a failure of the database (busy, damaged, input/output) or an
// ErroPassageiro keeps the package for the next run; any other failure, a returned error text
// included, sets it aside among the rejected packages with the reason, since it would come again.
using RotinaImportacao = std::function<QString(ImportacaoPacotes&, const ArquivosPacote&)>;

// Whether an engine error is the database's own (busy, damaged, input/output), which may pass,
// rather than a row the tables refuse (a key, a required or invalid value). A routine that
// counts refused rows and goes on raises the database's failures again.
bool FalhaDoBanco(const ErroBanco& e);
// Cancels a row whose post failed, inside the handler of that failure; the database's own
// failures are raised again and end the routine, so that a package whose rows did not land
// stays for the next run. A row the table refuses returns, for the routine to go on.
void CancelaLinhaRecusada(Table& Tabela, const std::exception& Falha);

// Flags of what changed, for the caller, which clears them before the run.
struct AlteracoesImportacao {
  bool Lojas = false;
  bool Pedidos = false;
  bool Produtos = false;
  bool Promocoes = false;
  bool Mensagens = false;
};

// One run of the driver: the context that the import routines work in.
class ImportacaoPacotes {
 public:
  ImportacaoPacotes(const QString& Diretorio, Database& Banco, QProgressBar& Progresso, QLabel& Titulo, QLabel& Status,
                    AlteracoesImportacao& Alteracoes, EdicaoImportacao Edicao = EdicaoImportacao::Loja);

  // The routine of a kind ("40_CAO"); replaces the built-in one. A kind without a routine is
  // left in the folder untouched.
  void defineRotina(const QString& tipo, RotinaImportacao rotina);

  // Imports every package; the accumulated error text, or NenhumArquivoRecebido when the folder
  // held no package of any listed kind.
  QString executa();

  // For the routines.
  Database& banco() const { return banco_; }
  EdicaoImportacao edicao() const { return edicao_; }
  QProgressBar& progresso() const { return progresso_; }
  // A routine's own steps on the progress bar; the steps keep the windows alive.
  void iniciaProgresso(int maximo);
  void avancaProgresso(int feitos);
  QString caminho(const QString& arquivo) const { return diretorio_ + arquivo; }
  void reporta(const QString& mensagem);  // appends to the run's errors and logs it
  void marcaMensagens() { alteracoes_.Mensagens = true; }
  // The routine wrote the package anew for a later run: it stays after an import that worked.
  void mantemPacote() { mantemPacote_ = true; }

 private:
  struct Passo;
  enum class Desfecho { Importado, JaImportado, NaoReconhecido, Recusado, Falhou };
  static QList<Passo> passos(EdicaoImportacao edicao);
  static QString companheiro(const Passo& passo, const QString& pacote);
  QStringList lista(const QString& mascara) const;
  void importaPasso(const Passo& passo, const QStringList& pacotes);
  void importaPacote(const Passo& passo, const QStringList& lista, int posicao);
  bool extrai(const QString& pacote, bool relataDanificado);
  Desfecho executaRotina(const RotinaImportacao& rotina, const ArquivosPacote& arquivos, const QString& registrado,
                         QString& erro);
  void conclui(Desfecho desfecho, const QStringList& pacotes, const QStringList& textos, const QString& erro);
  void entregaAtualizacao(const QStringList& pacotes);

  QString diretorio_;
  Database& banco_;
  QProgressBar& progresso_;
  QLabel& titulo_;
  QLabel& status_;
  AlteracoesImportacao& alteracoes_;
  EdicaoImportacao edicao_;
  QHash<QString, RotinaImportacao> rotinas_;
  QString erros_;
  bool mantemPacote_ = false;
  static constexpr qint64 kIntervaloPassos = 20;  // ms
  QElapsedTimer ultimoPasso_;
};

// The driver as the main window and the installer call it.
void AtualizaArquivosRecebidos(const QString& Diretorio, Database& Banco, QProgressBar& Progresso, QLabel& Titulo,
                               QLabel& Status, bool& Lojas, bool& Pedidos, bool& Produtos, bool& Promocoes,
                               bool& Mensagens, QString& Erros, EdicaoImportacao Edicao = EdicaoImportacao::Loja);

// Rules that every import routine follows.


// Opens a table or query of a routine; on failure the open-failure rule applies and the error is
// raised again, so the package waits for the next import.
void AbreParaImportacao(DataSet& Tabela);

// Whether CLIENTES holds the store (codes as digit text, leading zeros allowed); a CLIENTES that
// cannot be opened follows AbreParaImportacao.
bool LojaCadastrada(Database& Banco, const QString& Ent1, const QString& Ent2);

// "Loja não cadastrada no sistema. Loja: ... Norva: ..." for the 7-digit codes.
QString LojaNaoCadastrada(const QString& Loja, const QString& Norva);
