#pragma once
// The launchers of the user editor and the query page editor.
namespace qz {

void RegisterUserQueryModule();

} // namespace qz
