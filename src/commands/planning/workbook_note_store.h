#pragma once
// Workbook note rows as the note commands read and edit them. All of it runs
// on the caller's locked connection.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "store/db.h"

namespace vantory::planning {

// A new note; its local day is its entry's when it names one of the owner's.
nlohmann::json insert_workbook_note(db::Connection& conn, const std::string& owner, std::string_view body_text,
                                    const std::optional<std::string>& note_time,
                                    const std::optional<std::string>& source,
                                    const std::optional<std::string>& time_entry_id,
                                    const std::optional<std::string>& project_id);
// Without a note time only the body changes; "Note not found." when there is no such note.
nlohmann::json update_workbook_note(db::Connection& conn, const std::string& owner, const std::string& id,
                                    std::string_view body_text, const std::optional<std::string>& note_time,
                                    const std::optional<std::string>& time_entry_id,
                                    const std::optional<std::string>& project_id);
// The owner's notes of the local days from start to end, in note time order.
nlohmann::json list_workbook_notes_in_range(db::Connection& conn, const std::string& owner, const std::string& start,
                                            const std::string& end);
// False when there was no such note.
bool delete_workbook_note(db::Connection& conn, const std::string& owner, const std::string& id);

}  // namespace vantory::planning
