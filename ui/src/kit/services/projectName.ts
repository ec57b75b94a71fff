// The one rule for a project's name, wherever a project is named (the project
// editor, onboarding's first project): not blank, and at most PROJECT_NAME_MAX
// characters once trimmed. A longer name is refused with a message rather than
// cut, so nobody loses the end of a name without seeing it.

export const PROJECT_NAME_MAX = 48;

/** The name as it is stored. */
export const cleanProjectName = (name: string) => name.trim();

/** Null when the name fits; else the message to show. Blank names are each screen's own message. */
export function projectNameLengthProblem(name: string): string | null {
  return Array.from(cleanProjectName(name)).length > PROJECT_NAME_MAX ? `Keep the project name to ${PROJECT_NAME_MAX} characters.` : null;
}
