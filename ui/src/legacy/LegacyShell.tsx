// Stand-in for the older dashboard shell: it opens on its first page and
// reloads on data-changed notices. The legacy screens issue replaces it.
import { useEffect, useState } from 'react';
import { DATA_KINDS, listenDataChanged } from '../services/dataChanged';
import type { LegacyPage } from '../app/roles';

export default function LegacyShell({ initialPage }: { initialPage: LegacyPage }) {
  const [reloads, setReloads] = useState(0);
  useEffect(() => listenDataChanged(() => setReloads((n) => n + 1), DATA_KINDS), []);
  return (
    <main className="legacy-standin" data-page={initialPage} data-reloads={reloads}>
      <h1>{initialPage}</h1>
    </main>
  );
}
