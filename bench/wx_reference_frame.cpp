// The reference of the editor's start-up benchmark: the smallest wxWidgets program with a window.
#include <wx/wx.h>

class ReferenceApp : public wxApp {
 public:
  bool OnInit() override {
    (new wxFrame(nullptr, wxID_ANY, "wx reference"))->Show();
    return true;
  }
};

wxIMPLEMENT_APP(ReferenceApp);
