#include "desk/principal/InicioPrincipal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <utility>

#include "core/AcessoBanco.h"
#include "core/ArquivoIni.h"
#include "core/AtualizacaoEmCurso.h"
#include "core/Backup.h"
#include "core/EstruturaTabela.h"
#include "core/Programa.h"
#include "core/SemJanela.h"
#include "core/Sistema.h"
#include "core/UMensagem.h"
#include "core/ValidacaoBanco.h"
#include "core/db/ErroBanco.h"
#include "core/importacao/ArquivoRecebido.h"
#include "core/platform/InstanciaUnica.h"
#include "core/platform/ProgramasIrmaos.h"
#include "desk/comum/ArquivosDoPrograma.h"
#include "desk/comum/DadosPrincipal.h"

namespace {
const QString TituloBanco = QStringLiteral("Inicialização do banco de dados");
const QString TextoBancoNaoConfigurado =
    QStringLiteral("O diretório do banco de dados não está configurado\rConfigure-o na próxima janela");

QString pastaDadosPadrao() { return PastaPrograma() + QStringLiteral("Dados"); }

// Text files of the configuration: line ends CR LF when written, any when read.
enum class Leitura { Lida, NaoAbriu, Falhou };

Leitura leLinhas(const QString& arquivo, QStringList& linhas) {
  linhas.clear();
  QFile f(arquivo);
  if (!f.open(QIODevice::ReadOnly)) return Leitura::NaoAbriu;
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) return Leitura::Falhou;
  linhas = ArquivoRecebido::divideLinhas(QString::fromUtf8(bytes));
  return Leitura::Lida;
}

bool gravaLinhas(const QString& arquivo, const QStringList& linhas) { return ArquivoIni(linhas).grava(arquivo); }

// Only their presence is tested.
void gravaMarca(const QString& arquivo) { gravaLinhas(arquivo, {QStringLiteral(" ")}); }

QStringList linhasDaSecao(const QStringList& linhas, const QString& secao) {
  QStringList resultado;
  for (const ArquivoIni::Entrada& e : ArquivoIni(linhas).entradas(secao)) resultado << e.chave + '=' + e.valor;
  return resultado;
}

bool instaladorPresente() {
  return !EdicaoInstaladorPresente().programa.isEmpty() || QFileInfo(InstaladorPadrao()).isFile();
}

// "Re-read": a table the start-up closed meanwhile is opened.
void releTabela(Table& tabela) {
  if (tabela.active()) tabela.refresh();
  else tabela.open();
}

// The codes the start answers with a restore: a table damaged or missing.
bool tabelaDanificada(int codigo) {
  return codigo == 4 || codigo == CodigoErro::ArquivoCorrompido || codigo == CodigoErro::IndiceCorrompido ||
         codigo == CodigoErro::TabelaInexistente;
}

bool nomeiaPasta(const QStringList& linhas) {
  return !linhas.isEmpty() && !linhas.first().isEmpty() && QFileInfo(linhas.first()).isDir();
}

// The folder the start-up will open, found without writing anything.
QString pastaDadosConfigurada() {
  QStringList linhas;
  return leLinhas(ArquivoConfiguracao(), linhas) == Leitura::Lida && nomeiaPasta(linhas) ? linhas.first()
                                                                                          : pastaDadosPadrao();
}
}  // namespace

InicioPrincipal::InicioPrincipal(DadosPrincipal& dados, Janela& janela) : dados_(dados), janela_(janela) {}


bool InicioPrincipal::Encerrando() const { return encerrando_ || TerminacaoSolicitada; }

void InicioPrincipal::FormCreate() {
  QDir().mkpath(PastaPrograma() + QStringLiteral("NFe"));
  QDir().mkpath(PastaPrograma() + QStringLiteral("Arquivos"));
  janela_.CriaAguarde();
  // Nothing touches a table the updater holds or a swap left of two versions, a restore included.
  if (const AtualizacaoEmCurso atualizacao(pastaDadosConfigurada()); atualizacao.ocupaTabelas()) {
    aguardaAtualizacao(atualizacao);
    return;
  }
  if (QFileInfo::exists(MarcaRestauracao())) restauraSolicitado();

  BancoDadosOK = true;
  janela_.PosicionaNoCanto();
  janela_.ExibePaineisPrincipais(true);
  dados_.CodigoLojaAtual.clear();
  janela_.HabilitaTimer(false);
  dados_.Pedido.NumeroPedidoAtual = 0;
  if (primeira_) {
    janela_.CriaMensagem();
    aplicaLayout();
    primeira_ = false;
  }

  leConfiguracao();
  definePastaDados();
  abreBanco();
  if (encerrando_) return;
  SemBackupAoSair = false;
  abrePrimeirasTabelas();
  if (!Encerrando()) abreLojas();
  if (!Encerrando()) abreTabelasDaJanela();
}

void InicioPrincipal::restauraSolicitado() {
  janela_.EscondeSplash();
  janela_.MostraAguarde(QStringLiteral("Restaurando backup..."));
  QCoreApplication::processEvents();
  restauraBackup(QStringLiteral("Executando restauração do backup por solicitação do usuário"));
  QFile::remove(MarcaRestauracao());
  janela_.EscondeAguarde();
  janela_.ReexibeSplash();
}

// A layout that cannot be read leaves the grid as designed.
void InicioPrincipal::aplicaLayout() {
  QStringList linhas;
  if (leLinhas(ArquivoConfiguracao(), linhas) != Leitura::Lida) linhas.clear();
  janela_.AplicaLayout(linhasDaSecao(linhas, QStringLiteral("LAYOUT")));
}

void InicioPrincipal::leConfiguracao() {
  QStringList linhas;
  const Leitura leitura = leLinhas(ArquivoConfiguracao(), linhas);
  if (leitura == Leitura::NaoAbriu && dados_.dtbsOffLine.connected()) {
    QString pasta = dados_.dtbsOffLine.pasta();
    if (pasta.endsWith('/')) pasta.chop(1);
    gravaLinhas(ArquivoConfiguracao(), {pasta});
  } else if (leitura == Leitura::Falhou) {
    janela_.EscondeSplash();
    janela_.LiberaSplash();
    executaInstalador(TituloBanco, TextoBancoNaoConfigurado);
  }
}

// Line 1 of the configuration file names the data folder; when it names none that exists, the
// folder "Dados" beside the programs becomes line 1 and the old lines move down.
void InicioPrincipal::definePastaDados() {
  Database& banco = dados_.dtbsOffLine;
  banco.close();
  QStringList linhas;
  const bool lida = leLinhas(ArquivoConfiguracao(), linhas) == Leitura::Lida;
  if (lida && nomeiaPasta(linhas)) {
    banco.setPasta(linhas.first());
    return;
  }
  if (!lida) linhas.clear();
  banco.setPasta(pastaDadosPadrao());
  linhas.prepend(pastaDadosPadrao());
  gravaLinhas(ArquivoConfiguracao(), linhas);
}

void InicioPrincipal::abreBanco() {
  Database& banco = dados_.dtbsOffLine;
  banco.addPassword(SenhaSessao());
  try {
    banco.open();
  } catch (const ErroBanco& e) {
    // The platform found a missing data folder only when the first table opened, and answers
    // it there with the installer.
    if (e.codigo() == CodigoErro::DiretorioInvalido) return;
    MostraMensagem(QStringLiteral("Erro"),
                   QStringLiteral("Ocorreu o seguinte erro ao abrir o banco de dados:\r") + QString::number(e.codigo()) +
                       QStringLiteral(": ") + e.mensagem() + QStringLiteral("\r\r") +
                       QStringLiteral("O Controle de Usuários pode estar impedindo o funcionamento do e-Norva ou algum "
                                      "outro programa que utiliza o mesmo recurso está bloqueando o acesso.") +
                       QStringLiteral("\r\r") + QStringLiteral("Feche todos os programas abertos e tente novamente"),
                   mtError, mbOK);
    // Nothing was checked: a validation asked for by an earlier run stays asked for.
    BancoDadosOK = false;
    encerrando_ = true;
    return;
  }
  ligaLog();
}

void InicioPrincipal::abrePrimeirasTabelas() {
  try {
    QCoreApplication::processEvents();
    if (QFileInfo::exists(MarcaValidacao())) {
      janela_.EscondeSplash();
      QCoreApplication::processEvents();
      validaBanco();
    }
    gravaMarca(MarcaValidacao());
    for (Table* t : primeirasTabelas()) t->open();
    janela_.DefineConectado(
        dados_.tblPARAMETROS_DO_SISTEMA.fieldByName(QStringLiteral("TIPO_DE_CONEXAO")).asString() == QLatin1String("A"));
  } catch (const ErroBanco& e) {
    janela_.LiberaSplash();
    RespondeErroPrimeirasTabelas(e);
  }
}

// The tables are the updater's until it ends and starts the new version of the desk: this one
// leaves without touching them, and the markers of an unclean shutdown and of a restore stay as
// they were. Nothing another desk needs stays held while it says so: the desk the updater starts
// at its end must come up.
void InicioPrincipal::aguardaAtualizacao(const AtualizacaoEmCurso& atualizacao) {
  BancoDadosOK = false;
  encerrando_ = true;
  janela_.LiberaSplash();
  InstanciaUnica::liberaAtual();
  janela_.CriaMensagem();
  atualizacao.entrega();
}

QList<Table*> InicioPrincipal::primeirasTabelas() {
  return {&dados_.tblDISTRIBUIDORAS, &dados_.tblCLIENTES, &dados_.tblPARAMETROS_DO_SISTEMA, &dados_.tblITENS_NOVOS};
}

// A restore or a repair closes the database under the start, which goes on with the first tables:
// each opens again as far as it can, and a step that needs one still closed answers its error.
void InicioPrincipal::reabrePrimeirasTabelas() {
  for (Table* t : primeirasTabelas()) {
    try {
      t->open();
    } catch (const ErroBanco&) {
    }
  }
}

// Whatever the answer, the database is not believed sound: the marker stays for the next start
// and no closing backup replaces the good one.
void InicioPrincipal::RespondeErroPrimeirasTabelas(const ErroBanco& erro) {
  BancoDadosOK = false;
  const QString codigo = QString::number(erro.codigo());
  const QString restauracao = QStringLiteral("Executando restauração do backup por erro nas tabelas. Erro: ") + codigo;
  if (erro.codigo() == 4) {  // an engine code the platform answered with a restore and a validation
    restauraBackup(restauracao);
    registra(QStringLiteral("Validação do banco de dados"));
    validaBanco();
    reabrePrimeirasTabelas();
  } else if (tabelaDanificada(erro.codigo())) {
    SemBackupAoSair = true;
    MostraMensagem(QStringLiteral("Recuperação do banco de dados"),
                   QStringLiteral("Será restaurado o backup do banco de dados\rSe o erro persistir, entre em contato com a NORVA"),
                   mtInformation, mbOK);
    janela_.MostraAguarde(QStringLiteral("Restaurando backup...."));
    restauraBackup(restauracao);
    try {
      janela_.EscondeAguarde();
    } catch (...) {
    }
    reabrePrimeirasTabelas();
  } else if (erro.codigo() == CodigoErro::DiretorioInvalido) {
    executaInstalador(TituloBanco, TextoBancoNaoConfigurado);
    reconfiguraBanco();
  } else {
    SemBackupAoSair = true;
    MostraMensagem(QStringLiteral("Erro na inicialização do banco de dados"),
                   QStringLiteral("Entre em contato com a NORVA e informe o seguinte erro:\rCódigo do erro: ") + codigo +
                       '\r' + erro.mensagem(),
                   mtError, mbOK);
  }
}

// The line waits for the copy, which brings back the backup's own log.
void InicioPrincipal::restauraBackup(const QString& linhaDoLog) {
  RestauraBackup(PastaPrograma(), dados_.dtbsOffLine);
  registra(linhaDoLog);
}

// After the installer: the data folder it wrote as line 1.
void InicioPrincipal::reconfiguraBanco() {
  Database& banco = dados_.dtbsOffLine;
  try {
    banco.close();
    QStringList linhas;
    const bool lida = leLinhas(ArquivoConfiguracao(), linhas) == Leitura::Lida && !linhas.isEmpty();
    banco.setPasta(lida ? linhas.first() : pastaDadosPadrao());
    banco.addPassword(SenhaSessao());
  } catch (...) {
  }
}

void InicioPrincipal::abreLojas() {
  Table& clientes = dados_.tblCLIENTES;
  try {
    dados_.PedidosMarcados.clear();
    dados_.tblDISTRIBUIDORAS.open();
    clientes.open();
    clientes.first();
    const bool semNome =
        !clientes.isEmpty() && clientes.fieldByName(QStringLiteral("NOME_ENTIDADE_COMERCIAL")).asString().isEmpty();
    if (clientes.isEmpty() || semNome) {
      if (semNome) {
        try {
          clientes.deleteRecord();
          SalvaTabela(clientes);
        } catch (...) {
        }
      }
      janela_.EscondeSplash();
      executaInstalador({}, {});
      // The installer wrote its stores from a process of its own.
      clientes.refresh();
    }
    janela_.HabilitaOpcoesProdutos(!clientes.isEmpty());
    releTabela(dados_.tblPARAMETROS_DO_SISTEMA);
    janela_.HabilitaTimer(true);
  } catch (const ErroBanco& e) {
    BancoDadosOK = false;
    // A data folder that does not exist has no table to check.
    if (e.codigo() != CodigoErro::DiretorioInvalido) {
      validaBanco();
      reabrePrimeirasTabelas();
    }
  } catch (const std::exception& e) {
    BancoDadosOK = false;
    janela_.EscondeSplash();
    MostraMensagem(QStringLiteral("Reinicialização do banco de dados"),
                   QStringLiteral("Ocorreu o seguinte erro ao abrir o banco de dados: \r") + TextoDaFalha(e), mtError, mbOK);
  }
}

void InicioPrincipal::abreTabelasDaJanela() {
  Table& pedidos = dados_.tblPEDIDOS_DE_VENDA;
  // The rows' handlers wait until every table they read is open.
  const auto calculoProdutos = dados_.tblPRODUTOS.onCalcFields;
  const auto calculoTemporaria = dados_.tblPRODUTOS_TEMP.onCalcFields;
  const auto rolagemPedidos = pedidos.afterScroll;
  dados_.tblPRODUTOS.onCalcFields = nullptr;
  dados_.tblPRODUTOS_TEMP.onCalcFields = nullptr;
  pedidos.afterScroll = nullptr;

  QString erro;
  try {
    dados_.PedidosMarcados.clear();
    janela_.SelecionaPrimeiraLoja();
    for (Table* t : {&dados_.tblSTATUS_EM_PEDIDOS, &dados_.tblITENS_DOS_PEDIDOS_DE_VENDA, &dados_.tblPRODUTOS, &pedidos,
                     &dados_.tblPROMOCOES, &dados_.tblITENS_PROMOCAO})
      t->open();
    ligaLog();
    janela_.ExibePaginaProdutos();
    janela_.EscondeSplash();
    QCoreApplication::processEvents();
  } catch (const std::exception& e) {
    erro = TextoDaFalha(e);
  }
  janela_.LiberaSplash();
  if (!erro.isEmpty()) {
    BancoDadosOK = false;
    janela_.ExibePaineisPrincipais(false);
    if (MostraMensagem(QStringLiteral("Inicialização do ENORva"),
                       QStringLiteral("Ocorreu o seguinte erro ao iniciar o ENORva:\r") + erro + '\r' +
                           QStringLiteral("Você deseja reconfigurar o ENORva?"),
                       mtError, mbYes | mbNo) == mrYes)
      executaInstalador(TituloBanco, TextoBancoNaoConfigurado);
  }

  dados_.tblPRODUTOS.onCalcFields = calculoProdutos;
  dados_.tblPRODUTOS_TEMP.onCalcFields = calculoTemporaria;
  janela_.RepintaProdutos();
  pedidos.afterScroll = rolagemPedidos;
  if (pedidos.active()) pedidos.last();
  janela_.Maximiza();
}

// Validation packs tables and replaces damaged files: nothing of the data folder may stay open.
// A structure file that cannot be read leaves the database unchecked, so the next start tries
// again.
void InicioPrincipal::validaBanco() {
  Database& banco = dados_.dtbsOffLine;
  banco.close();
  FechaLog();
  QString falha;
  try {
    ValidaBancoDados(banco);
  } catch (const ErroArquivoEstrutura& e) {
    falha = e.mensagem();
  } catch (...) {
  }
  if (logLigado_) AbreLog(banco);
  if (falha.isEmpty()) return;
  BancoDadosOK = false;
  const QString texto = QStringLiteral("Não foi possível validar o banco de dados: arquivo de estrutura ") +
                        PastaPrograma() + QStringLiteral("PCaravela.est: ") + falha;
  registra(texto);
  MostraMensagem(QStringLiteral("Validação do banco de dados"),
                 texto + QStringLiteral("\rO banco de dados será validado na próxima inicialização."), mtError, mbOK);
}

// The installer is a later program of its own: say so when none ships beside the desk.
void InicioPrincipal::executaInstalador(const QString& titulo, const QString& texto) {
  ExecutaInstalador(titulo, texto);
  if (!instaladorPresente())
    MostraMensagem(QStringLiteral("Instalação do e-Norva"),
                   QStringLiteral("Nenhum programa de instalação do e-Norva foi encontrado em ") + PastaPrograma(),
                   mtWarning, mbOK);
}

void InicioPrincipal::registra(const QString& texto) {
  if (logLigado_) GravaLog(texto);
  else logPendente_ << texto;
}

void InicioPrincipal::ligaLog() {
  AbreLog(dados_.dtbsOffLine);
  logLigado_ = true;
  const QStringList pendentes = std::exchange(logPendente_, {});
  for (const QString& linha : pendentes) GravaLog(linha);
}

// Closing ---------------------------------------------------------------------------------------

bool InicioPrincipal::FormCloseQuery() {
  return MostraMensagem(QStringLiteral("Encerramento do sistema"), QStringLiteral("Confirma encerramento do sistema?"),
                        mtConfirmation, mbYes | mbNo) == mrYes;
}

// The scratch table is emptied, never dropped; the backup copies the closed data folder.
void InicioPrincipal::FormClose() {
  janela_.LiberaMensagem();
  if (SemBackupAoSair) return;
  janela_.MostraAguarde(QStringLiteral("Fazendo backup..."));
  Table& temporaria = dados_.tblPRODUTOS_TEMP;
  temporaria.close();
  temporaria.setExclusive(true);
  temporaria.open();
  temporaria.emptyTable();
  SalvaTabela(temporaria);
  temporaria.close();
  temporaria.setExclusive(false);
  dados_.dtbsOffLine.close();
  if (BancoDadosOK) FazBackup(PastaPrograma(), dados_.dtbsOffLine);
  try {
    janela_.EscondeAguarde();
  } catch (...) {
  }
}

void InicioPrincipal::FormDestroy() {
  janela_.LiberaAguarde();
  if (RestauracaoSolicitada) gravaMarca(MarcaRestauracao());
  if (BancoDadosOK) QFile::remove(MarcaValidacao());
}

// Database errors make the next start validate; only a damaged or missing table also brings back
// the backup, which would throw away the work of this run. Other errors are only logged.
void InicioPrincipal::ApplicationEvents1Exception(std::exception_ptr erro) {
  try {
    std::rethrow_exception(erro);
  } catch (const ErroBanco& e) {
    registra(e.mensagem());
    SemBackupAoSair = true;
    BancoDadosOK = false;
    if (tabelaDanificada(e.codigo())) RestauracaoSolicitada = true;
    // After the close freed the box, the log line is all that tells it.
    if (MensagemDisponivel())
      MostraMensagem(QStringLiteral("Erro inesperado!"),
                     QStringLiteral("Ocorreu um erro inesperado na aplicação. É recomendável reiniciar o sistema para "
                                    "que seja feita a consistência dos dados."),
                     mtError, mbOK);
  } catch (const std::exception& e) {
    registra(TextoDaFalha(e));
  } catch (...) {
    registra(QStringLiteral("Erro desconhecido"));
  }
}

// The restore brings back the backup, not the data it replaces: no closing backup either.
void InicioPrincipal::mnArqBDRestauraClick() {
  MostraMensagem(QStringLiteral("Restauração do banco de dados"),
                 QStringLiteral("O banco de dados será restaurado do backup após o fechamento do sistema"), mtInformation,
                 mbOK);
  registra(QStringLiteral("Restauração de backup solicitada"));
  RestauracaoSolicitada = true;
  SemBackupAoSair = true;
}

void InicioPrincipal::mnArqBDValidaClick() {
  MostraMensagem(QStringLiteral("Validação do banco de dados"),
                 QStringLiteral("O banco de dados será validado após o fechamento do sistema"), mtInformation, mbOK);
  registra(QStringLiteral("Validação do banco de dados solicitada"));
  BancoDadosOK = false;
}
