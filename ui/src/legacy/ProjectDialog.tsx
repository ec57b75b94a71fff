// "Create project" / "Edit project": name, colour, billing with its amount,
// description. After creation the billing is locked.
import { useState } from 'react';
import type { Project } from '../kit/data/records';
import { localData } from '../kit/data/localData';
import { BILLING_METHODS, PROJECT_COLORS } from '../onboarding/projectChoices';
import { ModalDialog } from './ModalDialog';
import { draftProblem, newProjectOf, projectEditOf, type Billing, type ProjectDraft } from './projectDialogRules';

const draftOf = (p: Project | null): ProjectDraft => ({
  name: p?.name ?? '',
  color: p?.color || PROJECT_COLORS[0],
  billing: (p?.billing_method as Billing) ?? 'none',
  amount: p?.rate != null ? String(p.rate) : '',
  description: p?.description ?? '',
});

export function ProjectDialog({ project, onClose, onSaved }: { project: Project | null; onClose: () => void; onSaved: (id: string | null) => void }) {
  const editing = project !== null;
  const [draft, setDraft] = useState(() => draftOf(project));
  const [problem, setProblem] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const set = (patch: Partial<ProjectDraft>) => setDraft((d) => ({ ...d, ...patch }));

  const save = async () => {
    const wrong = draftProblem(draft, editing);
    setProblem(wrong);
    if (wrong) return;
    setSaving(true);
    try {
      if (project) {
        await localData.updateProject(project.id, projectEditOf(draft));
        onSaved(project.id);
      } else {
        const made = await localData.createProject(newProjectOf(draft));
        onSaved(made?.id ?? null);
      }
    } catch (err) {
      console.error('[PROJECTS_PAGE] save failed:', err);
      setProblem('Could not save this project. Check the local database and try again.');
      setSaving(false);
    }
  };
  const title = editing ? 'Edit project' : 'Create project';
  const amountLabel = draft.billing === 'fixed' ? 'Project price' : 'Hourly rate';
  return (
    <ModalDialog label={title} onClose={onClose}>
      <form
        className="legacy-form"
        onSubmit={(e) => {
          e.preventDefault();
          void save();
        }}
      >
        <p className="legacy-eyebrow">{editing ? 'Project settings' : 'New project'}</p>
        <h2>{title}</h2>
        <label>
          Name <input value={draft.name} autoFocus onChange={(e) => set({ name: e.target.value })} />
        </label>
        <fieldset>
          <legend>Colour</legend>
          {PROJECT_COLORS.map((c) => (
            <button key={c} type="button" className="legacy-swatch" aria-label={c} aria-pressed={draft.color.toLowerCase() === c.toLowerCase()} style={{ background: c }} onClick={() => set({ color: c })} />
          ))}
          <input type="color" title="Any colour" aria-label="Any colour" value={/^#[0-9a-f]{6}$/i.test(draft.color) ? draft.color : '#c77d4c'} onChange={(e) => set({ color: e.target.value })} />
        </fieldset>
        <fieldset disabled={editing}>
          <legend>Billing</legend>
          {BILLING_METHODS.map((m) => (
            <label key={m.id} className="legacy-choice">
              <input type="radio" name="billing" checked={draft.billing === m.id} onChange={() => set({ billing: m.id as Billing, ...(m.id === 'none' ? { amount: '' } : {}) })} /> {m.label} <small>{m.note}</small>
            </label>
          ))}
          {draft.billing !== 'none' && (
            <label>
              {amountLabel} <input inputMode="decimal" value={draft.amount} onChange={(e) => set({ amount: e.target.value })} />
            </label>
          )}
          {editing && <p>Billing method and rate are locked after creation.</p>}
        </fieldset>
        <label>
          Description <textarea value={draft.description} onChange={(e) => set({ description: e.target.value })} />
        </label>
        {problem && <p role="alert">{problem}</p>}
        <div className="legacy-row-actions">
          <button type="button" onClick={onClose}>
            Cancel
          </button>
          <button type="submit" disabled={saving}>
            {editing ? 'Save changes' : 'Create project'}
          </button>
        </div>
      </form>
    </ModalDialog>
  );
}
