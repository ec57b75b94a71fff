// The client's note: shown, edited in place, saved with the client.
import { useState } from 'react';
import { refreshQueries } from '../../kit/data/cache';
import type { ClientView } from '../../kit/data/viewModels';
import { localData } from '../../kit/data/localData';
import { NoteCard } from '../kit/NoteCard';

export function ClientNoteCard({ client, say }: { client: ClientView; say: (text: string) => void }) {
  const [saved, setSaved] = useState(false);
  const save = async (typed: string) => {
    const next = typed.trim();
    if (next === client.notes.trim()) return true;
    try {
      await localData.setClientNotes(client.id, next || null);
      refreshQueries('clients');
      setSaved(true);
      return true;
    } catch {
      say('The note could not be saved');
      return false;
    }
  };
  return (
    <NoteCard
      title="Client note"
      note={client.notes}
      empty="How they like to work, who to contact…"
      footer={saved ? 'Saved with the client' : 'Kept with the client. It syncs when you are signed in.'}
      onSave={save}
    />
  );
}
