// Replies that are stored rows as the store selects them: a project, a
// session, a segment, the profile. The interface's mappers
// (kit/data/mappers.ts, the profile's modules) read their columns by name, so
// a reader checks each is a row known by its id and takes it whole.
import { keyedRow, listOf, nullable, reply } from './read';

export const storedRow = reply(keyedRow);
export const storedRows = reply(listOf(keyedRow));
/** The open session, or none. */
export const storedRowOrNone = reply(nullable(keyedRow));
