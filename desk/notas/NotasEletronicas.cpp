/*
 * Tells the user where to get the tax authority's NF-e viewer, then opens the NFe folder beside
 * the program.
 */
#include "desk/notas/NotasEletronicas.h"

#include <QUrl>

#include "core/Programa.h"
#include "core/UMensagem.h"
#include "core/platform/AbreNoSistema.h"

namespace {
constexpr char VisualizadorNFe[] = "www.nfe.fazenda.gov.br";
}  // namespace

void MostraNotasEletronicas() {
  MostraMensagem(QStringLiteral("Notas Fiscais Eletrônicas"),
                 QStringLiteral("Você pode visualizar as notas fiscais eletrônicas acessando o \rsite ") +
                     QLatin1String(VisualizadorNFe) +
                     QStringLiteral(" e baixando o aplicativo desenvolvido pela Receita Federal"),
                 mtInformation, mbOK);
  // Passed as a local-file URL, so the system opens the folder itself.
  AbreNoSistema(QUrl::fromLocalFile(PastaPrograma() + QStringLiteral("NFe")));
}
