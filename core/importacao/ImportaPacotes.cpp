/*
 * Imports the packages received in the work folder, kind after kind in a fixed order. The packages
 * of every kind are listed by mask before any import. Each package, with its companion archive
 * when its kind has one, is extracted and passed to its kind's routine inside a transaction of its
 * own. Its texts and archives are then deleted, rejected or kept by the outcome. Errors gather in
 * one text for the whole run, and a routine can ask through mantemPacote_ to keep the package.
 * After the steps, the desk edition hands the newest update package to the updater.
 */
#include "core/importacao/ImportaPacotes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <optional>

#include "core/AcessoBanco.h"
#include "core/Arquivos.h"
#include "core/ImportacaoEmCurso.h"
#include "core/Pacotes.h"
#include "core/Sistema.h"
#include "core/UMensagem.h"
#include "core/db/Database.h"
#include "core/db/Table.h"
#include "core/importacao/ArquivoRecebido.h"
#include "core/importacao/ImportaCatalogo.h"
#include "core/importacao/ImportaDadosCadastrais.h"
#include "core/importacao/ImportaEstoque.h"
#include "core/importacao/ImportaItens.h"
#include "core/importacao/ImportaNotas.h"
#include "core/importacao/ImportaPedidos.h"
#include "core/importacao/ImportaPedidosImportados.h"
#include "core/importacao/ImportaPromocoes.h"
#include "core/importacao/ImportaStatusDevolucao.h"
#include "core/importacao/PacotesImportados.h"

// One step of the run: the kind, the mask that lists its packages and the title shown while it
// runs.
struct ImportacaoPacotes::Passo {
  QString tipo;
  QString mascara;
  QString titulo;
  // Points into AlteracoesImportacao; importaPasso sets it before each package is imported, so it
  // is true even when that package fails.
  bool AlteracoesImportacao::*alteracao = nullptr;  // the flag the step sets, if any
  // When set, companheiro builds the companion's name by putting this prefix in place of the kind.
  QString companheiro = {};                         // kind of the companion package
  // extrai reports a NenhumArquivoRecebido extraction error only when this is set; otherwise that
  // error stays silent.
  bool relataDanificado = false;                    // a damaged archive is reported too
};

namespace {
// Update packages are listed in every run but only handed over by entregaAtualizacao, never
// imported by a step.
const QString kAtualizacoes = QStringLiteral("40_CAX*.ZIP");
const QString kBloqueios = QStringLiteral("40_CBL000100*.ZIP");  // listed, never imported

// Kinds whose import adds rows anew each time (a status, a message, an order): a package of these
// is recorded as imported in its import's transaction, and never imported twice, also when the
// server delivers it again. The other kinds
// write rows by their keys: imported again, they leave the tables as they were.
bool acrescentaLinhas(const QString& tipo) {
  static const QStringList tipos{QStringLiteral("40_CAO"), QStringLiteral("40_CRP"), QStringLiteral("40_CMD"),
                                 QStringLiteral("40_CTS"), QStringLiteral("40_CRE")};
  return tipos.contains(tipo);
}

void aguardaCompanheiro(const QString& pacote, const QString& companheiro) {
  GravaLog(QStringLiteral("O pacote ") + pacote + QStringLiteral(" aguarda o pacote ") + companheiro +
           QStringLiteral(", que não foi recebido"));
}

// Built-in routines per kind; the edition picks the invoice and catalogue routines. The lambdas
// adapt routines that read only the main text file. "40_CRE" has a routine in both editions, but
// only the installer's steps list it.
QHash<QString, RotinaImportacao> rotinasPadrao(EdicaoImportacao edicao) {
  const bool instalador = edicao == EdicaoImportacao::Instalador;
  return {
      {QStringLiteral("40_CAD"), AtualizaDadosCadastrais},
      {QStringLiteral("40_CAO"),
       [](ImportacaoPacotes& i, const ArquivosPacote& a) { return AtualizaStatusPedidos(i, a.arquivo); }},
      {QStringLiteral("40_CRP"),
       [](ImportacaoPacotes& i, const ArquivosPacote& a) { return AtualizaRetornoPedido(i, a.arquivo); }},
      {QStringLiteral("40_CEN"), instalador ? AtualizaEspelhoNotaFiscalInstalador : AtualizaEspelhoNotaFiscal},
      {QStringLiteral("40_CNE"), AtualizaEspelhoNFe},
      {QStringLiteral("40_CTS"), ImportaPedidos},
      {QStringLiteral("40_CPC"), instalador ? AtualizaCadastroProdutosInstalador : AtualizaCadastroProdutos},
      {QStringLiteral("40_CPE"), AtualizaNivelEstoque},
      {QStringLiteral("40_CPM"), AtualizaPromocoes},
      {QStringLiteral("40_CPA"), AtualizaPromocoesAutomaticas},
      {QStringLiteral("40_CIF"), AtualizaItensNovos},
      {QStringLiteral("40_CMD"), AtualizaMensagens},
      {QStringLiteral("40_CID"), AtualizaItensDevolucao},
      {QStringLiteral("40_CRE"), AtualizaRetornoDevolucao},
  };
}
}  // namespace

// Only the three refused-row codes count as the row's fault; any other code, an unknown one
// included, is treated as the database's own failure.
bool FalhaDoBanco(const ErroBanco& e) {
  switch (e.codigo()) {
    case CodigoErro::ViolacaoChave:
    case CodigoErro::ValorObrigatorio:
    case CodigoErro::OperacaoInvalida:
      return false;
    default:
      return true;
  }
}

// The bare throw rethrows the exception being handled, so this must be called inside a catch
// block. The row is cancelled first, so it does not stay in edit even when the failure goes on.
void CancelaLinhaRecusada(Table& Tabela, const std::exception& Falha) {
  Tabela.cancel();
  const auto* erroBanco = dynamic_cast<const ErroBanco*>(&Falha);
  if (erroBanco && FalhaDoBanco(*erroBanco)) throw;
}

// The folder is made absolute and given a trailing slash, so caminho can simply append a bare file
// name.
ImportacaoPacotes::ImportacaoPacotes(const QString& Diretorio, Database& Banco, QProgressBar& Progresso, QLabel& Titulo,
                                     QLabel& Status, AlteracoesImportacao& Alteracoes, EdicaoImportacao Edicao)
    : diretorio_(QDir(Diretorio).absolutePath() + '/'),
      banco_(Banco),
      progresso_(Progresso),
      titulo_(Titulo),
      status_(Status),
      alteracoes_(Alteracoes),
      edicao_(Edicao),
      rotinas_(rotinasPadrao(Edicao)) {}

// Must be called before executa. An empty function also counts as no routine: importaPasso tests
// the std::function and skips the kind.
void ImportacaoPacotes::defineRotina(const QString& tipo, RotinaImportacao rotina) { rotinas_[tipo] = std::move(rotina); }

void ImportacaoPacotes::iniciaProgresso(int maximo) {
  progresso_.setMaximum(maximo);
  // An invalid timer skips the interval test, so the first step is always painted.
  ultimoPasso_.invalidate();
  avancaProgresso(0);
}

// A step per line would cost a catalogue more in the bar and the event loop than in its rows:
// the bar moves and the windows are served once per interval, which the eye cannot tell apart.
void ImportacaoPacotes::avancaProgresso(int feitos) {
  // With a 20 ms interval, a call less than 20 ms after the last painted one returns without
  // touching the bar, so the bar can trail the real count.
  if (ultimoPasso_.isValid() && !ultimoPasso_.hasExpired(kIntervaloPassos)) return;
  ultimoPasso_.start();
  progresso_.setValue(feitos);
  QCoreApplication::processEvents();
}

void ImportacaoPacotes::reporta(const QString& mensagem) { AdicionaErro(erros_, mensagem); }

QStringList ImportacaoPacotes::lista(const QString& mascara) const {
  return ListaArquivos(diretorio_, mascara).split(',', Qt::SkipEmptyParts);
}

// The ImportacaoEmCurso guard lives for the whole run. An exception that escapes a step ends the
// remaining steps and the update hand-over, and adds one line to the errors.
QString ImportacaoPacotes::executa() {
  const ImportacaoEmCurso emCurso;
  erros_.clear();
  try {
    // The master-data routine opens its file through the current folder.
    QDir::setCurrent(diretorio_);
    const QList<Passo> todos = passos(edicao_);
    QList<QStringList> listas;
    bool algum = false;
    for (const Passo& passo : todos) {
      listas << lista(passo.mascara);
      algum = algum || !listas.last().isEmpty();
    }
    const QStringList atualizacoes = lista(kAtualizacoes);
    // Block packages count as something received, though no step imports them, so such a folder
    // does not yield NenhumArquivoRecebido.
    if (!algum && atualizacoes.isEmpty() && lista(kBloqueios).isEmpty()) return NenhumArquivoRecebido;
    // The listings were taken before any import, so a package that arrives during the run waits
    // for the next one.
    for (int i = 0; i < todos.size(); ++i) importaPasso(todos[i], listas[i]);
    entregaAtualizacao(atualizacoes);
  } catch (const std::exception& e) {
    reporta(QStringLiteral("Erro ao selecionar arquivos para atualização: ") + TextoDaFalha(e));
  }
  return erros_;
}

void ImportacaoPacotes::importaPasso(const Passo& passo, const QStringList& pacotes) {
  if (!rotinas_.value(passo.tipo)) return;
  titulo_.setText(passo.titulo);
  progresso_.setMaximum(pacotes.size());
  for (int i = 0; i < pacotes.size(); ++i) {
    // The status shows i + 1 of n, while the bar shows i, the packages already done.
    if (passo.alteracao) alteracoes_.*passo.alteracao = true;
    status_.setText(QStringLiteral("%1 / %2").arg(i + 1).arg(pacotes.size()));
    progresso_.setValue(i);
    QCoreApplication::processEvents();
    importaPacote(passo, pacotes, i);
  }
}

// For example, package "40_CPM000100123.ZIP" of the promotions step: mid(6, 30) gives
// "000100123.ZIP", and the companion is "40_CBA000100123.ZIP". Only the first 30 characters after
// the kind take part.
QString ImportacaoPacotes::companheiro(const Passo& passo, const QString& pacote) {
  return passo.companheiro.isEmpty() ? QString() : passo.companheiro + pacote.mid(passo.tipo.size(), 30);
}

bool ImportacaoPacotes::extrai(const QString& pacote, bool relataDanificado) {
  const QString erro = ExtraiPacoteRecebido(caminho(pacote), diretorio_);
  // An empty text from ExtraiPacoteRecebido means the text was extracted into the folder.
  if (erro.isEmpty()) return true;
  // A package that cannot give its text was moved to the rejected packages and logged there.
  if (erro != NenhumArquivoRecebido || relataDanificado) reporta(erro);
  return false;
}

// textos collects the names of the extracted texts, the main package's first and then the
// companion's. Any missing or failed archive removes the texts extracted so far, and the main
// package is left for the next run.
void ImportacaoPacotes::importaPacote(const Passo& passo, const QStringList& lista, int posicao) {
  const QString pacote = lista[posicao];
  const QString abrangencias = companheiro(passo, pacote);
  QStringList pacotes{pacote};
  if (!abrangencias.isEmpty()) pacotes << abrangencias;
  QStringList textos;
  for (const QString& p : pacotes) {
    // The main package comes from the listing, so only the companion is looked for on disk.
    const bool presente = p == pacote || QFileInfo(caminho(p)).isFile();
    if (!presente || !extrai(p, passo.relataDanificado)) {
      for (const QString& texto : textos) QFile::remove(caminho(texto));
      // Both a missing companion and one whose extraction failed are logged as awaited.
      if (p == abrangencias) aguardaCompanheiro(pacote, abrangencias);
      return;
    }
    textos << TextoDoPacote(p);
  }
  // Names that agree up to the companion's length share it: it stays for those still to come.
  const QStringList seguintes = lista.mid(posicao + 1);
  // Taking the companion out of the list keeps conclui from deleting or rejecting it while a later
  // package in the list still needs it.
  if (!abrangencias.isEmpty() && std::any_of(seguintes.cbegin(), seguintes.cend(), [&](const QString& s) {
        return companheiro(passo, s) == abrangencias;
      }))
    pacotes.removeLast();
  QString erro;
  // Reset for each package, so a request from the previous package's routine does not carry over.
  mantemPacote_ = false;
  // Only kinds that add rows are checked against re-import and recorded; the empty text turns both
  // off.
  const QString registrado = acrescentaLinhas(passo.tipo) ? pacote : QString();
  const Desfecho desfecho = executaRotina(rotinas_.value(passo.tipo),
                                          ArquivosPacote{textos.first(), textos.value(1), posicao}, registrado, erro);
  conclui(desfecho, pacotes, textos, erro);
}

// With `registrado`, the package is looked up among the imported ones before its routine runs, and
// recorded in the same commit as its rows.
ImportacaoPacotes::Desfecho ImportacaoPacotes::executaRotina(const RotinaImportacao& rotina,
                                                             const ArquivosPacote& arquivos,
                                                             const QString& registrado, QString& erro) {
  // No transaction was opened, so there is nothing to roll back; Falhou keeps the package for the
  // next run.
  try {
    banco_.startTransaction();
  } catch (const std::exception& e) {
    erro = TextoDaFalha(e);
    return Desfecho::Falhou;
  }
  // A returned error text, or an exception that is not the database's own, ends as Recusado.
  Desfecho desfecho = Desfecho::Recusado;
  try {
    std::optional<PacoteImportado> registro;
    if (!registrado.isEmpty()) registro = IdentificaPacote(registrado, caminho(arquivos.arquivo));
    // A duplicate rolls back at once, and its routine never runs.
    if (registro && PacoteJaImportado(banco_, *registro)) {
      banco_.rollback();
      return Desfecho::JaImportado;
    }
    erro = rotina(*this, arquivos);
    if (erro.isEmpty()) {
      // The record is written before the commit, so the record and the rows land together or not
      // at all.
      if (registro) RegistraPacoteImportado(banco_, *registro);
      banco_.commit();
      return Desfecho::Importado;
    }
    if (erro == NenhumArquivoRecebido) desfecho = Desfecho::NaoReconhecido;
  } catch (const ErroBanco& e) {
    erro = TextoDaFalha(e);
    // An ErroBanco for a refused row that escapes the routine stays Recusado and rejects the
    // package.
    if (FalhaDoBanco(e)) desfecho = Desfecho::Falhou;
  } catch (const ErroPassageiro& e) {
    erro = TextoDaFalha(e);
    desfecho = Desfecho::Falhou;
  } catch (const std::exception& e) {
    erro = TextoDaFalha(e);
  }
  // Every path that did not return earlier ends here, so no failure leaves the transaction open.
  banco_.rollback();
  return desfecho;
}

void ImportacaoPacotes::conclui(Desfecho desfecho, const QStringList& pacotes, const QStringList& textos,
                                const QString& erro) {
  // The archive is the package: what was extracted from it goes in every case.
  for (const QString& texto : textos) QFile::remove(caminho(texto));
  switch (desfecho) {
    case Desfecho::Importado:
      // mantemPacote_ keeps every archive still in the list, the shared companion included.
      if (!mantemPacote_)
        for (const QString& pacote : pacotes) QFile::remove(caminho(pacote));
      break;
    case Desfecho::JaImportado:
      for (const QString& pacote : pacotes) {
        GravaLog(QStringLiteral("Pacote ") + pacote +
                 QStringLiteral(" já importado: apagado da pasta sem ser importado de novo"));
        QFile::remove(caminho(pacote));
      }
      break;
    case Desfecho::NaoReconhecido:
      for (const QString& pacote : pacotes) RejeitaPacote(caminho(pacote), QStringLiteral("conteúdo não reconhecido"));
      break;
    case Desfecho::Recusado:
      reporta(erro);
      for (const QString& pacote : pacotes) RejeitaPacote(caminho(pacote), erro);
      break;
    // Nothing is moved, so the next run lists these archives again and retries them.
    case Desfecho::Falhou:
      reporta(erro);
      for (const QString& pacote : pacotes)
        GravaLog(QStringLiteral("Pacote ") + pacote + QStringLiteral(" mantido na pasta para a próxima atualização"));
      break;
  }
}

// Does nothing when no update package was listed.
void ImportacaoPacotes::entregaAtualizacao(const QStringList& pacotes) {
  if (pacotes.isEmpty()) return;
  // The desk waits on the installer: its own import hands the package over once it runs again.
  if (edicao_ == EdicaoImportacao::Instalador) {
    for (const QString& pacote : pacotes)
      GravaLog(QStringLiteral("Pacote de atualização ") + pacote + QStringLiteral(" deixado na pasta para o e-Norva"));
    return;
  }
  // The newest version sorts last: its number follows the "-" in fixed width.
  const QString maisRecente = pacotes.last();
  for (const QString& pacote : pacotes.mid(0, pacotes.size() - 1))
    GravaLog(QStringLiteral("Pacote de atualização ") + pacote + QStringLiteral(" deixado na pasta: ") + maisRecente +
             QStringLiteral(" é mais recente"));
  MostraMensagem(QStringLiteral("Atualização de versão do e-Norva"),
                 QStringLiteral("Há uma nova versão disponível para atualização.\rO programa será encerrado agora e a "
                                "nova versão será instalada.\rAguarde o reinício do sistema"),
                 mtInformation, mbOK);
  ExecutaAtualizador(banco_, caminho(maisRecente));
}

QList<ImportacaoPacotes::Passo> ImportacaoPacotes::passos(EdicaoImportacao edicao) {
  using A = AlteracoesImportacao;
  // The steps run in this order. "40_CRP", "40_CAO" and "40_CTS" share the Pedidos flag, and
  // several kinds share Produtos. Only the promotions step has a companion kind.
  QList<Passo> p{
      {"40_CAD", "40_CAD*.ZIP", "Atualizando dados cadastrais", &A::Lojas},
      {"40_CAO", "40_CAO*.ZIP", "Atualizando status dos pedidos", &A::Pedidos},
      {"40_CRP", "40_CRP000100*.ZIP", "Atualizando retornos de pedido", &A::Pedidos},
      {"40_CEN", "40_CEN000100*.ZIP", "Atualizando espelhos de nota fiscal"},
      {"40_CNE", "40_CNE000100*.ZIP", "Atualizando espelhos de nota eletronica"},
      {"40_CIF", "40_CIF000100*.ZIP", "Atualizando itens faltantes", &A::Produtos},
      {"40_CID", "40_CID*.ZIP", "Atualizando itens para devolução", &A::Produtos},
      // The messages routine sets its flag itself.
      {"40_CMD", "40_CMD*.ZIP", "Atualizando mensagens", nullptr, {}, true},
      {"40_CPC", "40_CPC000100*.ZIP", "Atualizando cadastro de produtos", &A::Produtos},
      {"40_CPE", "40_CPE000100*.ZIP", "Atualizando nível de estoque", &A::Produtos},
      {"40_CPM", "40_CPM000100*.ZIP", "Atualizando cadastro de promoções", &A::Promocoes, "40_CBA"},
      {"40_CPA", "40_CPA000100*.ZIP", "Atualizando promoções automáticas", &A::Produtos},
      {"40_CTS", "40_CTS*.ZIP", "Atualizando importação de pedidos", &A::Pedidos},
  };
  if (edicao == EdicaoImportacao::Instalador)
    p << Passo{"40_CRE", "40_CRE*.ZIP", "Atualizando retornos de devolução"};
  return p;
}

void AtualizaArquivosRecebidos(const QString& Diretorio, Database& Banco, QProgressBar& Progresso, QLabel& Titulo,
                               QLabel& Status, bool& Lojas, bool& Pedidos, bool& Produtos, bool& Promocoes,
                               bool& Mensagens, QString& Erros, EdicaoImportacao Edicao) {
  // The run only ever sets flags to true, so a flag the caller passes in as true stays true.
  AlteracoesImportacao alteracoes{Lojas, Pedidos, Produtos, Promocoes, Mensagens};
  ImportacaoPacotes importacao(Diretorio, Banco, Progresso, Titulo, Status, alteracoes, Edicao);
  Erros = importacao.executa();
  Lojas = alteracoes.Lojas;
  Pedidos = alteracoes.Pedidos;
  Produtos = alteracoes.Produtos;
  Promocoes = alteracoes.Promocoes;
  Mensagens = alteracoes.Mensagens;
}

void AbreParaImportacao(DataSet& Tabela) {
  try {
    Tabela.open();
  } catch (const std::exception&) {
    FalhaAberturaBanco();
    // Rethrowing keeps the original type, so executaRotina still tells a database failure
    // (ErroBanco) from the others.
    throw;
  }
}

// The table is opened before the codes are parsed, so an open failure raises even for invalid
// codes. toLongLong accepts leading zeros: "0001234" gives 1234. Empty or non-digit text gives
// false without a lookup. The lookup uses the pair (filial, loja).
bool LojaCadastrada(Database& Banco, const QString& Ent1, const QString& Ent2) {
  Table clientes(Banco, QStringLiteral("CLIENTES"));
  AbreParaImportacao(clientes);
  bool filialOk = false, lojaOk = false;
  const qint64 filial = Ent1.toLongLong(&filialOk);
  const qint64 loja = Ent2.toLongLong(&lojaOk);
  return filialOk && lojaOk && clientes.findKey({filial, loja});
}

// Plain concatenation: the codes appear exactly as passed, with no padding.
QString LojaNaoCadastrada(const QString& Loja, const QString& Norva) {
  return QStringLiteral("Loja não cadastrada no sistema. Loja: ") + Loja + QStringLiteral(" Norva: ") + Norva;
}
