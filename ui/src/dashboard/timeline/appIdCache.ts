// Application ids of raw row names, worked out once per name: the known-app
// patterns are many regular expressions, and a heavy month holds tens of
// thousands of rows with a handful of names.
import { appIdFromName } from '../../services/knownApps';

const ids = new Map<string, string>();

export function cachedAppId(name: string): string {
  let id = ids.get(name);
  if (id === undefined) {
    id = appIdFromName(name);
    if (ids.size > 5000) ids.clear();
    ids.set(name, id);
  }
  return id;
}
