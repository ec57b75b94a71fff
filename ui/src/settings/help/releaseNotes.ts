// The Help tab's What's new: the running version's note, else the newest.
import { findReleaseNote, RELEASE_NOTES, type ReleaseNote } from '../../user/releaseNotes';

export const whatsNewNote = (version: string, notes: readonly ReleaseNote[] = RELEASE_NOTES): ReleaseNote => findReleaseNote(notes, version) ?? notes[0]!;
