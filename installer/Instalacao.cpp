/*
 * Does the installer's work on the offline database: opens a data folder, checks what the user
 * typed, writes and packs a registration file, sends it in one transmission session, and imports
 * the master data that comes back. FormCreate opens the folder named in the configuration file, or
 * else the default one. FormClose settles pending edits, drops a store left without a branch, and
 * writes the opened folder back to the configuration. spdbtnConectarClick drives the registration,
 * with registroEnviado_ remembering whose registration went out so later clicks only look for the
 * answer.
 */
#include "installer/Instalacao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

#include "core/AcessoBanco.h"
#include "core/ArquivoIni.h"
#include "core/Arquivos.h"
#include "core/Pacotes.h"
#include "core/Programa.h"
#include "core/Sistema.h"
#include "core/UMensagem.h"
#include "core/db/ErroBanco.h"
#include "core/gui/ImportaComProgresso.h"
#include "core/importacao/ImportaPacotes.h"
#include "installer/NotificacaoInstalacao.h"
#include "transmission/AmbienteTransmissao.h"
#include "transmission/TextoEnviado.h"
#include "transmission/UComunicacao.h"

namespace {
const QString TituloInstalacao = QStringLiteral("Instalação do e-Norva");

Field& campo(const Table& tabela, const char* nome) { return tabela.fieldByName(QLatin1String(nome)); }

// Edit and Insert both mean the current row holds unposted changes.
bool editando(const Table& tabela) {
  return tabela.state() == DataSetState::Edit || tabela.state() == DataSetState::Insert;
}

// Posts and saves the table; a row not being edited is left alone.
void postaSeEditando(Table& tabela) {
  if (!editando(tabela)) return;
  tabela.post();
  SalvaTabela(tabela);
}

// Shows the error and returns false, so verifica can stop in one statement.
bool falha(const QString& titulo, const QString& texto) {
  MostraMensagem(titulo, texto, mtError, mbOK);
  return false;
}

// The telephone edit keeps its literal characters even when empty, so a number counts as given
// only when some digit is present.
bool temDigito(const QString& texto) {
  for (const QChar c : texto)
    if (c.isDigit()) return true;
  return false;
}

// A null port becomes an empty text rather than "0".
QString textoPorta(const Field& porta) { return porta.isNull() ? QString() : QString::number(porta.asLargeInt()); }
}  // namespace

Instalacao::Instalacao(Janela& janela, const QString& programa)
    : tblPARAMETROS_DO_SISTEMA(dtbsOffLine, QStringLiteral("PARAMETROS_DO_SISTEMA")),
      tblCLIENTES(dtbsOffLine, QStringLiteral("CLIENTES")),
      janela_(janela),
      programa_(programa) {}

Instalacao::~Instalacao() {
  FechaLog();
  dtbsOffLine.close();
}

QString Instalacao::ArquivoConfiguracao() { return PastaPrograma() + QStringLiteral("PCaravela.ini"); }

QString Instalacao::PastaDadosPadrao() { return PastaPrograma() + QStringLiteral("Dados/"); }

QString Instalacao::PastaDados() {
  ArquivoIni configuracao;
  // Only the first line counts, trimmed; an unreadable file gives an empty text.
  const QString indicada = configuracao.carrega(ArquivoConfiguracao()) ? configuracao.primeiraLinha().trimmed() : QString();
  // A named folder that does not exist falls back to the default. For example, a line pointing at
  // a deleted folder yields "Dados/" beside the programs.
  return !indicada.isEmpty() && QFileInfo(indicada).isDir() ? indicada : PastaDadosPadrao();
}

void Instalacao::FormCreate() {
  pastaPrograma_ = PastaPrograma();
  pastaArquivos_ = pastaPrograma_ + QStringLiteral("Arquivos/");
  // mkpath also creates missing parents and succeeds when the folder already exists.
  QDir().mkpath(pastaArquivos_);
  // It holds the registration, the proxy password among its lines.
  QFile::setPermissions(pastaArquivos_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  // The folder the desk already works on is kept when it opens; otherwise "Dados" beside the
  // installer, since the desk runs the installer precisely when its folder does not open.
  const QString indicada = PastaDados();
  QString erro;
  // The default folder is not tried twice when the configuration already names it.
  if (indicada != PastaDadosPadrao() && abreBanco(indicada, erro)) return;
  if (abreBanco(PastaDadosPadrao(), erro)) return;
  MostraMensagem(QStringLiteral("Privilégios de administração"),
                 QStringLiteral("O banco de dados não foi inicializado devido ao seguinte erro: \r") + erro +
                     QStringLiteral("\rVerifique se você possui privilégios de administração ") +
                     QStringLiteral("para instalar programas neste computador!"),
                 mtWarning, mbOK);
  // The window still opens, with the error in its status line.
  janela_.MostraStatus(QStringLiteral("Banco de dados não pode ser aberto: ") + erro);
}

// Any exception from the database, the log or either table is caught. The log and database are
// then closed, so the next folder starts from scratch.
bool Instalacao::abreBanco(const QString& pasta, QString& erro) {
  try {
    dtbsOffLine.setPasta(pasta);
    dtbsOffLine.addPassword(SenhaSessao());
    dtbsOffLine.open();
    AbreLog(dtbsOffLine);
    tblPARAMETROS_DO_SISTEMA.open();
    tblCLIENTES.open();
    janela_.MostraStatus(QStringLiteral("Banco de dados instalado em ") + dtbsOffLine.pasta());
    return true;
  } catch (const std::exception& e) {
    erro = TextoDaFalha(e);
    FechaLog();
    dtbsOffLine.close();
    return false;
  }
}

void Instalacao::FormClose() {
  // The first exception ends the remaining steps and is dropped, so the window closes in any case.
  try {
    // The archive's name is the text file's name with its last four characters replaced by ".ZIP".
    if (tblCLIENTES.active()) {
      const QString texto = pastaArquivos_ + NomeNotificacao(codigoLoja());
      QFile::remove(texto);
      QFile::remove(texto.chopped(4) + QStringLiteral(".ZIP"));
    }
    // Parameter edits are kept, while an unposted store edit is thrown away.
    if (tblPARAMETROS_DO_SISTEMA.active()) postaSeEditando(tblPARAMETROS_DO_SISTEMA);
    if (tblCLIENTES.active()) {
      if (editando(tblCLIENTES)) tblCLIENTES.cancel();
      descartaLojaSemFilial();
    }
    GravaConfiguracao();
  } catch (...) {
  }
}

void Instalacao::GravaConfiguracao() {
  ArquivoIni configuracao;
  configuracao.carrega(ArquivoConfiguracao());
  configuracao.definePrimeiraLinha(dtbsOffLine.pasta());
  configuracao.grava(ArquivoConfiguracao());
}

void Instalacao::editaParametros() {
  if (editando(tblPARAMETROS_DO_SISTEMA)) return;
  // An empty table gets a row appended; otherwise the current row is edited.
  tblPARAMETROS_DO_SISTEMA.isEmpty() ? tblPARAMETROS_DO_SISTEMA.append() : tblPARAMETROS_DO_SISTEMA.edit();
}

void Instalacao::tblCLIENTESCODIGO_DA_ENT_COMERCIAL_2Validate() {
  editaParametros();
  campo(tblPARAMETROS_DO_SISTEMA, "FTP_PASSIVO").setAsBoolean(true);
}

bool Instalacao::CadastroImportado() const {
  // A closed table counts as not imported.
  return tblCLIENTES.active() && !campo(tblCLIENTES, "NOME_ENTIDADE_COMERCIAL").asString().isEmpty();
}

qint64 Instalacao::codigoLoja() const { return campo(tblCLIENTES, "CODIGO_DA_ENT_COMERCIAL_2").asLargeInt(); }

// The checks run in order and stop at the first failure, so each click shows at most one message.
// The e-mail only has to contain '@'.
bool Instalacao::verifica(const Entrada& entrada) {
  const QString email = campo(tblPARAMETROS_DO_SISTEMA, "EMAIL_CONTATO").asString();
  if (codigoLoja() == 0)
    return falha(QStringLiteral("Código do cliente"),
                 QStringLiteral("Você precisa informar seu código de cliente (ou o código da matriz)"));
  if (campo(tblCLIENTES, "CNPJ").asString().isEmpty())
    return falha(QStringLiteral("CNPJ de cliente"), QStringLiteral("Você precisa informar seu CNPJ"));
  if (email.isEmpty())
    return falha(QStringLiteral("Email de contato"), QStringLiteral("Você precisa informar seu e-mail para contato"));
  if (!email.contains(u'@'))
    return falha(QStringLiteral("Email de contato"), QStringLiteral("E-mail inválido para contato"));
  if (!temDigito(entrada.telefone))
    return falha(QStringLiteral("Telefone de contato"), QStringLiteral("Você precisa informar seu telefone para contato"));
  if (campo(tblPARAMETROS_DO_SISTEMA, "TIPO_DE_CONEXAO").asString().isEmpty())
    return falha(QStringLiteral("Tipo de conexão"), QStringLiteral("Você precisa informar o tipo de conexão"));
  return true;
}

DadosNotificacao Instalacao::dadosNotificacao(const Entrada& entrada) const {
  const Table& p = tblPARAMETROS_DO_SISTEMA;
  DadosNotificacao d;
  d.codigo = campo(tblCLIENTES, "CODIGO_DA_ENT_COMERCIAL_2").asString();
  d.tipoUsuario = EdicaoDoPrograma(programa_);
  d.email = campo(p, "EMAIL_CONTATO").asString();
  d.telefone = entrada.telefone;
  d.identificacao = campo(tblCLIENTES, "CNPJ").asString();
  // Only "A" counts as ADSL; any other connection type gives false.
  d.adsl = campo(p, "TIPO_DE_CONEXAO").asString() == QLatin1String("A");
  d.parametrosDiscagem = campo(p, "PARAMETROS_DE_CONEXAO").asString();
  d.proxy = campo(p, "PROXY_ENDERECO").asString();
  d.proxyPorta = textoPorta(campo(p, "PROXY_PORTA"));
  d.proxyUser = campo(p, "PROXY_USER").asString();
  d.proxySenha = campo(p, "PROXY_SENHA").asString();
  d.proxyTipo = campo(p, "PROXY_TIPO").asString();
  d.ftpPassivo = campo(p, "FTP_PASSIVO").asBoolean();
  d.computadorNome = AmbienteTransmissao::nomeComputador();
  d.computadorUsuario = UsuarioComputador();
  d.dataInstalacao = AmbienteTransmissao::agora();
  d.organizacaoRegistrada = OrganizacaoRegistrada();
  d.grupoEconomico = entrada.compraCentralizada;
  d.versao = VersaoPrograma(QStringLiteral("COMPLETA"));
  return d;
}

// The file is written, packed and removed; the list names the archive when it was made.
void Instalacao::registra(const Entrada& entrada, QStringList& lista) {
  // The file is named after the store code. A non-empty return from CompactaArquivo is an error:
  // the text file is still removed, nothing is queued, and the window stays enabled.
  const QString texto = NomeNotificacao(codigoLoja());
  GravaArquivo(pastaArquivos_ + texto, LinhasWindows1252(LinhasNotificacao(dadosNotificacao(entrada))));
  const QString erro = CompactaArquivo(texto, pastaArquivos_);
  QFile::remove(pastaArquivos_ + texto);
  if (!erro.isEmpty()) return;
  // Queued under the archive name. The window is disabled here and enabled again after the
  // session.
  lista << QStringLiteral("INSTALACAO=") + texto.chopped(4) + QStringLiteral(".ZIP");
  janela_.HabilitaJanela(false);
}

void Instalacao::spdbtnConectarClick(const Entrada& entrada) {
  try {
    if (!verifica(entrada)) return;
    postaSeEditando(tblPARAMETROS_DO_SISTEMA);
    postaSeEditando(tblCLIENTES);
    const qint64 loja = codigoLoja();
    // A registration already on its way is not sent again: this click only looks for its answer.
    QStringList lista;
    // Example: the first click for store 123, with registroEnviado_ at 0, writes the file. Once it
    // is sent, registroEnviado_ becomes 123 and the next click sends an empty list, only fetching
    // the answer.
    if (registroEnviado_ != loja) registra(entrada, lista);
    try {
      // The window is enabled again whether the session returns or throws; a thrown exception then
      // reaches the outer message.
      IniciaComunicacao(dtbsOffLine, pastaPrograma_, pastaArquivos_, nullptr, nullptr, nullptr, lista, true, true, false);
    } catch (...) {
      janela_.HabilitaJanela(true);
      throw;
    }
    janela_.HabilitaJanela(true);
    // The store is remembered only when a registration was queued and InstalacaoEnviada reports it
    // sent.
    if (!lista.isEmpty() && InstalacaoEnviada()) registroEnviado_ = loja;
    // The import is tried even when nothing was sent, to pick up the answer to an earlier click.
    const bool respondido = importaCadastro(loja);
    tblCLIENTES.refresh();
    tblCLIENTES.first();
    // The typed store stays while its answer is awaited, for the next click to look for.
    if (respondido) {
      registroEnviado_ = 0;
      descartaLojaSemFilial();
    }
    // The window updates after the table has moved to its first row.
    janela_.tblCLIENTESAfterOpen();
  } catch (const std::exception& e) {
    MostraMensagem(TituloInstalacao,
                   QStringLiteral("Ocorreu o seguinte erro ao preparar os dados cadastrais:\r") + TextoDaFalha(e), mtError,
                   mbOK);
  }
}

bool Instalacao::importaCadastro(qint64 loja) {
  // The answer is an archive starting with 40_CAD that carries the store code padded to seven
  // digits; store 123 matches 40_CAD*0000123*.ZIP. Without it, false keeps the registration
  // pending.
  if (ListaArquivos(pastaArquivos_, QStringLiteral("40_CAD*") + ComZeros(loja, 7) + QStringLiteral("*.ZIP")).isEmpty()) {
    MostraMensagem(TituloInstalacao, QStringLiteral("O arquivo de dados cadastrais não foi gerado ainda.\rConecte novamente"),
                   mtInformation, mbOK);
    return false;
  }
  try {
    AlteracoesImportacao alteracoes;
    const QString erros =
        ImportaComProgresso(pastaArquivos_, dtbsOffLine, true, alteracoes, EdicaoImportacao::Instalador);
    if (!erros.isEmpty())
      janela_.MostraMensagensImportacao(erros);
    else
      MostraMensagem(QStringLiteral("Atualização dos dados cadastrais"), QStringLiteral("Dados atualizados com sucesso"),
                     mtInformation, mbOK);
  } catch (...) {
  }
  // Any exception during the import is dropped, and true is still returned because the archive was
  // found.
  return true;
}

// A store typed in but never answered by the distributor is not kept.
void Instalacao::descartaLojaSemFilial() {
  // Only the first row is examined: when its branch code is null, it is deleted and the table
  // saved.
  tblCLIENTES.first();
  if (tblCLIENTES.isEmpty() || !campo(tblCLIENTES, "CODIGO_DA_ENT_COMERCIAL_1").isNull()) return;
  tblCLIENTES.deleteRecord();
  SalvaTabela(tblCLIENTES);
}
