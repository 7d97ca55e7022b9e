#include "desk/TarefasPeriodicas.h"

#include "core/AcessoBanco.h"
#include "core/Backup.h"
#include "core/LimpaDados.h"
#include "core/Programa.h"
#include "core/db/Conversoes.h"
#include "desk/DadosPrincipal.h"

namespace {
// An hour in days as the stamps have always counted it.
constexpr double Hora = 0.041666666667;
constexpr double Dia = 1;

Field& campo(const DataSet& t, const char* nome) { return t.fieldByName(QLatin1String(nome)); }
}  // namespace

TarefasPeriodicas::TarefasPeriodicas(DadosPrincipal& dados, Janela& janela)
    : dados_(dados), janela_(janela) {}

void TarefasPeriodicas::TimerTimer() {
  if (ocupada()) return;
  Table& parametros = dados_.tblPARAMETROS_DO_SISTEMA;
  if (!parametros.active()) return;
  // The options window edits the row through a cursor of its own.
  protege([&] { parametros.refresh(); });
  protege([this] { transmissao(); });
  protege([this] { limpeza(); });
  protege([this] { backup(); });
}

// A row half edited would be posted by the stamp, or lose its change to a refresh.
bool TarefasPeriodicas::ocupada() {
  if (janela_.Ocupada() || dados_.dtbsOffLine.inTransaction()) return true;
  for (const Table* t : {&dados_.tblDISTRIBUIDORAS, &dados_.tblCLIENTES, &dados_.tblPARAMETROS_DO_SISTEMA,
                         &dados_.tblITENS_NOVOS, &dados_.tblSTATUS_EM_PEDIDOS, &dados_.tblITENS_DOS_PEDIDOS_DE_VENDA,
                         &dados_.tblPRODUTOS, &dados_.tblPRODUTOSAux, &dados_.tblPRODUTOS_TEMP,
                         &dados_.tblPEDIDOS_DE_VENDA, &dados_.tblPROMOCOES, &dados_.tblITENS_PROMOCAO})
    if (t->state() == DataSetState::Edit || t->state() == DataSetState::Insert) return true;
  return false;
}

// Strictly after the due time. A stamp later than now (the clock was set back) would hold the job
// off until the clock catches up with it: the job is due.
bool TarefasPeriodicas::vence(const char* intervalo, const char* ultima, double unidade, const QDateTime& agora) {
  const Table& parametros = dados_.tblPARAMETROS_DO_SISTEMA;
  const double periodo = campo(parametros, intervalo).asFloat();
  if (periodo <= 0) return false;
  const Field& carimbo = campo(parametros, ultima);
  const double hoje = DiaNumero(agora);
  if (hoje < carimbo.asFloat()) {
    GravaLog(QStringLiteral("%1 registrada em %2, depois do relógio do computador: a tarefa é executada agora")
                 .arg(QLatin1String(ultima), carimbo.asString()));
    return true;
  }
  return hoje > carimbo.asFloat() + periodo * unidade;
}

void TarefasPeriodicas::gravaCarimbo(const char* campoCarimbo, const QDateTime& quando) {
  Table& parametros = dados_.tblPARAMETROS_DO_SISTEMA;
  parametros.edit();
  campo(parametros, campoCarimbo).setAsDateTime(quando);
  parametros.post();
  SalvaTabela(parametros);
}

// A job that fails is not reported; its stamp stays, so the next tick tries it again.
template <typename Tarefa>
void TarefasPeriodicas::protege(Tarefa tarefa) {
  try {
    tarefa();
  } catch (...) {
    try {
      dados_.tblPARAMETROS_DO_SISTEMA.cancel();
    } catch (...) {
    }
  }
}

// The stamp is renewed also when no transmission started, so a server that is down, or a window
// left open, is not tried every minute.
void TarefasPeriodicas::transmissao() {
  const QDateTime t = Agora();
  if (!vence("INTERVALO_CONEXAO", "ULTIMA_CONEXAO", Hora, t)) return;
  if (!janela_.JanelaTransmissaoExiste() && janela_.TransmissaoHabilitada()) janela_.TransmiteAutomatico();
  gravaCarimbo("ULTIMA_CONEXAO", t);
}

void TarefasPeriodicas::limpeza() {
  const QDateTime t = Agora();
  if (!vence("INTERVALO_LIMPEZA_DADOS", "ULTIMA_LIMPEZA", Dia, t)) return;
  const int dias = campo(dados_.tblPARAMETROS_DO_SISTEMA, "INTERVALO_LIMPEZA_DADOS").asInteger();
  const bool limpou = LimpaDados(dados_.dtbsOffLine, t.date().addDays(-dias));
  if (limpou) gravaCarimbo("ULTIMA_LIMPEZA", t);
  for (Table* tabela : {&dados_.tblPEDIDOS_DE_VENDA, &dados_.tblITENS_DOS_PEDIDOS_DE_VENDA,
                        &dados_.tblSTATUS_EM_PEDIDOS, &dados_.tblITENS_NOVOS})
    if (tabela->active()) tabela->refresh();
  janela_.AtualizaPedidosNaJanela();
}

void TarefasPeriodicas::backup() {
  const QDateTime t = Agora();
  if (!vence("INTERVALO_BACKUP", "ULTIMO_BACKUP", Hora, t)) return;
  if (FazBackupComTabelasAbertas(PastaPrograma(), dados_.dtbsOffLine)) gravaCarimbo("ULTIMO_BACKUP", t);
}
