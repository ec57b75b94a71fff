// The rules that light the candle when a program comes to the front.
import { useEffect, useRef, useState, type CSSProperties } from 'react';
import { FolderOpen, Trash2 } from 'lucide-react';
import { Icon } from '../../kit/components/icons';
import { localData } from '../../kit/data/localData';
import type { AppRule } from '../../kit/data/records';
import { AppIcon } from '../../kit/controls/AppIcon';
import { useAppUsage } from '../../kit/data/hooks';
import { useDashboardSelector } from '../../kit/data/useDashboard';
import { formatDurationCompact } from '../../tracker/durations';
import { invoke, isInsideShell } from '../../kit/shell';
import { PillSelect, Switch } from '../controls';
import { detectPlatform } from '../../kit/services/platform';
import { appPickerWording } from './appPickerWording';
import { offeredApps, programNameOf, ruleMark, ruleNameKey, shownPath } from '../model/autopilot';

const selectProjects = (s: { projects: { id: string; name: string; color: string }[] }) => s.projects;

export function AutopilotEditor({ disabled }: { disabled: boolean }) {
  const wording = appPickerWording(detectPlatform());
  const [rules, setRules] = useState<AppRule[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const [custom, setCustom] = useState(false);
  const [path, setPath] = useState('');
  const [name, setName] = useState('');
  const [saving, setSaving] = useState(false);
  const projects = useDashboardSelector(selectProjects);
  const usage = useAppUsage('today');
  // Where the keyboard goes once the list changes under it: a new rule's project pick, or the add
  // button once the focused rule is gone, never the page's body.
  const [focusTo, setFocusTo] = useState<{ rule: string } | 'add' | null>(null);
  const list = useRef<HTMLUListElement>(null);
  const addButton = useRef<HTMLButtonElement>(null);
  useEffect(() => {
    if (!focusTo) return;
    const target = focusTo === 'add' ? addButton.current : list.current?.querySelector<HTMLElement>(`li[data-rule-id="${CSS.escape(focusTo.rule)}"] select`);
    target?.focus();
    setFocusTo(null);
  }, [focusTo, rules]);

  useEffect(() => {
    let live = true;
    setError(null);
    localData
      .getAppRules()
      .then((r) => live && setRules(r))
      .catch((err) => {
        console.error('[SETTINGS] Failed to load app rules', err);
        if (live) setError('Unable to load rules.');
      })
      .finally(() => live && setLoading(false));
    return () => {
      live = false;
    };
  }, []);

  const keys = new Set(rules.map((r) => ruleNameKey(r.app_name)));
  const add = async (appName: string, exePath: string | null) => {
    const n = appName.trim() || (exePath ? programNameOf(exePath) : '');
    if (!n) {
      setError('App name is required.');
      return;
    }
    setSaving(true);
    try {
      const rule = await localData.upsertAppRule({ app_name: n, exe_path: exePath, trigger_enabled: true });
      setRules((list) => [rule, ...list]);
      setFocusTo({ rule: rule.id });
      setAdding(false);
      setCustom(false);
      setPath('');
      setName('');
      setError(null);
    } catch (err) {
      console.error('[SETTINGS] Failed to add app rule', err);
      setError('Unable to create rule.');
    } finally {
      setSaving(false);
    }
  };

  const browse = async () => {
    if (!isInsideShell()) {
      setError('App picking is available only in the desktop app.');
      return;
    }
    try {
      const chosen = await invoke<string | null>('plugin:dialog|open', { options: { multiple: false, directory: false, filters: wording.filters } });
      if (typeof chosen !== 'string' || !chosen) return;
      setPath(chosen);
      setName((n) => (n.trim() ? n : programNameOf(chosen)));
      setError(null);
    } catch (err) {
      console.error('[SETTINGS] Failed to choose app', err);
      setError('Unable to choose an app.');
    }
  };

  const switchTrigger = async (rule: AppRule) => {
    try {
      const next = await localData.upsertAppRule({ id: rule.id, app_name: rule.app_name.trim(), exe_path: rule.exe_path ?? null, trigger_enabled: !(rule.trigger_enabled ?? true) });
      setRules((list) => list.map((r) => (r.id === rule.id ? { ...next, project_id: r.project_id } : r)));
    } catch (err) {
      console.error('[SETTINGS] Failed to update app rule', err);
      setError('Unable to save rule.');
    }
  };
  const chooseProject = async (rule: AppRule, projectId: string) => {
    try {
      await localData.setAppRuleProject(rule.id, projectId || null);
      setRules((list) => list.map((r) => (r.id === rule.id ? { ...r, project_id: projectId || null } : r)));
    } catch (err) {
      console.error('[SETTINGS] Failed to set rule project', err);
      setError('Unable to save rule.');
    }
  };
  const remove = async (rule: AppRule) => {
    try {
      await localData.deleteAppRule(rule.id);
      setRules((list) => list.filter((r) => r.id !== rule.id));
      setFocusTo('add');
    } catch (err) {
      console.error('[SETTINGS] Failed to delete app rule', err);
      setError('Unable to delete rule.');
    }
  };

  const today = offeredApps(usage.apps);
  return (
    <fieldset className={['st-autopilot', disabled ? 'is-disabled' : ''].filter(Boolean).join(' ')} disabled={disabled}>
      <div className="st-row">
        <div className="st-row-text">
          <div className="st-row-title">Apps that start tracking</div>
          <div className="st-row-description">When one of these comes to the front, the candle lights on its project.</div>
        </div>
        <button
          type="button"
          className="st-button"
          ref={addButton}
          onClick={() => {
            setAdding((a) => !a);
            setCustom(false);
          }}
        >
          {adding ? <Icon name="x" size={14} strokeWidth={2} /> : <Icon name="plus" size={14} strokeWidth={2} />} {adding ? 'Close' : 'Add an app'}
        </button>
      </div>
      {adding && !custom ? (
        <div className="st-add-panel">
          <div className="st-add-label">Used today</div>
          {today.length ? (
            today.map((a) => {
              const isRule = keys.has(ruleNameKey(a.name));
              return (
                <button key={a.id} type="button" className="st-add-app" disabled={isRule || saving} onClick={() => void add(a.name, null)}>
                  <span className="st-mark" aria-hidden>
                    <AppIcon name={a.name} iconKey={a.iconKey} iconsDir={usage.iconsDir} size={22} />
                  </span>
                  <span>
                    {a.name}{' '}
                    <small>{isRule ? 'Already a rule' : `${formatDurationCompact(Math.max(60, a.tracked * 60))} today`}</small>
                  </span>
                  {isRule ? null : <Icon name="plus" size={14} strokeWidth={2} />}
                </button>
              );
            })
          ) : (
            <p className="st-muted">{usage.loading ? 'Reading today’s apps…' : 'No apps tracked yet today.'}</p>
          )}
          <button type="button" className="st-button" onClick={() => setCustom(true)}>
            <FolderOpen size={14} aria-hidden /> Choose another app…
          </button>
          <small className="st-muted">{wording.hint}</small>
        </div>
      ) : null}
      {adding && custom ? (
        <form
          className="st-add-panel"
          onSubmit={(e) => {
            e.preventDefault();
            if (path.trim()) void add(name, path.trim());
          }}
        >
          <label>
            App
            <span className="st-inline">
              <input type="text" aria-label="App" placeholder={wording.placeholder} spellCheck={false} value={path} onChange={(e) => setPath(e.target.value)} />
              <button type="button" className="st-button" onClick={() => void browse()}>
                Browse
              </button>
            </span>
          </label>
          <label>
            Name
            <input type="text" aria-label="Name" placeholder="Taken from the file if empty" value={name} onChange={(e) => setName(e.target.value)} />
          </label>
          <span className="st-inline">
            <button type="button" className="st-button" onClick={() => setCustom(false)}>
              <Icon name="arrow-left" size={14} strokeWidth={2} /> Back
            </button>
            <button type="submit" className="st-button is-primary" disabled={!path.trim() || saving}>
              Add app
            </button>
          </span>
        </form>
      ) : null}
      <ul className="st-rules" ref={list}>
        {rules.map((r) => {
          const on = r.trigger_enabled ?? true;
          const known = projects.some((p) => p.id === r.project_id);
          const project = known ? r.project_id! : '';
          const mark = ruleMark(r.app_name, usage.apps);
          return (
            <li key={r.id} className={['st-rule', on ? '' : 'is-off'].filter(Boolean).join(' ')} data-rule={r.app_name} data-rule-id={r.id}>
              <span className="st-mark" aria-hidden>
                {mark.kind === 'icon' ? (
                  <AppIcon name={r.app_name} iconKey={mark.iconKey} iconsDir={usage.iconsDir} size={26} />
                ) : (
                  <span className="app-icon app-icon-letter" style={{ '--app-icon-size': '26px' } as CSSProperties}>
                    {mark.text}
                  </span>
                )}
              </span>
              <span className="st-rule-text">
                {r.app_name}{' '}
                <small title={r.exe_path || undefined}>{r.exe_path ? shownPath(r.exe_path) : 'Matches the app by name'}</small>
              </span>
              <PillSelect
                label={`Project for ${r.app_name}`}
                value={project}
                dot={projects.find((p) => p.id === project)?.color}
                choices={[{ value: '', label: 'The current project' }, ...projects.map((p) => ({ value: p.id, label: p.name }))]}
                onChoose={(v) => void chooseProject(r, v)}
              />
              <Switch on={on} label={`${r.app_name} starts tracking`} onFlip={() => void switchTrigger(r)} />
              <button type="button" className="st-icon-button" title="Remove" aria-label={`Remove ${r.app_name}`} onClick={() => void remove(r)}>
                <Trash2 size={14} aria-hidden />
              </button>
            </li>
          );
        })}
      </ul>
      {!rules.length ? <p className="st-muted">{loading ? 'Reading your rules…' : 'No apps yet. Add one and the candle lights when you open it.'}</p> : null}
      {error ? (
        <p className="st-alert" role="alert">
          <Icon name="info" size={14} strokeWidth={2} /> {error}
        </p>
      ) : null}
      <p className="st-muted">A rule you stop by hand waits 30 minutes before it can light again. The project you pick stays on this device.</p>
    </fieldset>
  );
}

