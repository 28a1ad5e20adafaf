// Table files: the board, hierarchy, medium, folder and flute tables written
// to a file by the database control (Execute(12) with XmlFilePath).
#include "catalogue/steps.h"
#include "contract/classes/board.h"
#include "contract/classes/board_folder.h"
#include "contract/classes/board_hierarchy.h"
#include "contract/classes/flute.h"
#include "contract/classes/medium.h"

namespace {

namespace frame = zurav::frame;
namespace catalogue = zurav::catalogue;
namespace contract = zurav::contract;

// Sends the path to the control through one operation object and has the control write the file;
// the five exported functions differ only in the descriptor and member they pass. A null path is
// rejected by require before that object exists. The function name serves only this check: a
// failed save is reported under "Execute(ACTION_SAVEXML)".
void save_table(const frame::EntityDesc& e, const contract::MemberDesc& xml_path, const char* path,
                const char* function) {
  catalogue::require(path, e.cls.entity(), function, "the file path");
  frame::Operation op(e.cls);
  frame::begin(op);
  op.object().put_text(xml_path.id, path);
  const int16_t status = op.execute(frame::ACTION_SAVEXML);
  // Status and text are both held in locals before op.reset(), so fail_with can still report them
  // afterwards.
  const std::string text = op.error_text();
  op.reset();
  if (status != frame::STATUS_OK) op.fail_with(status, "Execute(ACTION_SAVEXML)", text);
}

}  // namespace

void DB_SaveBoardXML(const char* path) {
  save_table(catalogue::kBoard, contract::board::XmlFilePath, path, "DB_SaveBoardXML");
}

// The entity and its XmlFilePath must come from the same class, because the member is set by its
// id on that class's object.
void DB_SaveHierarchicalBoardXML(const char* path) {
  save_table(catalogue::kHierarchy, contract::board_hierarchy::XmlFilePath, path,
             "DB_SaveHierarchicalBoardXML");
}

void DB_SaveBoardMediumXML(const char* path) {
  save_table(catalogue::kMedium, contract::medium::XmlFilePath, path, "DB_SaveBoardMediumXML");
}

void DB_SaveBoardFolderXML(const char* path) {
  save_table(catalogue::kFolder, contract::board_folder::XmlFilePath, path,
             "DB_SaveBoardFolderXML");
}

void DB_SaveBoardFluteXML(const char* path) {
  save_table(catalogue::kFlute, contract::flute::XmlFilePath, path, "DB_SaveBoardFluteXML");
}
