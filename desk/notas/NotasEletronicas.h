#pragma once
// The received electronic invoices (NF-e): filed by the import in "NFe" beside the program and read
// with the viewer the tax authority publishes.

// Tells where to get the viewer, then opens the folder in the system's file manager.
void MostraNotasEletronicas();
