// Visualizer: the graphical program over a project and its program database.
#include <wx/app.h>

#include "visualizer/shell/app.h"

wxIMPLEMENT_APP(txm::visualizer::CVisualizerApp);
