// The project's rules on this computer: the applications that auto-start it, the app
// suggestion and check-in defaults, each with its way to Settings.
import { Icon } from '../../kit/components/icons';
import { useState } from 'react';
import { AppIcon } from '../../kit/controls/AppIcon';
import { refreshQueries, useCachedQuery } from '../../kit/data/cache';
import { useViewer } from '../../kit/data/hooks';
import { projectById, type ProjectView } from '../../kit/data/viewModels';
import { localData } from '../../kit/data/localData';
import type { AppRule } from '../../kit/data/records';
import { readCheckinSuppressions } from '../../kit/services/checkIns';
import { isLocalToggleOn } from '../../kit/services/localToggles';
import { PrMenu } from '../kit/PrMenu';
import { PrSwitch } from '../kit/PrSwitch';
import { checkInText, joinAppNames, projectRules } from './cardRules';

const loadRules = () => localData.getAppRules();
const draft = (r: AppRule, on: boolean) => ({ id: r.id, app_name: r.app_name, exe_path: r.exe_path || null, trigger_enabled: on });

export interface RulesCardProps {
  project: ProjectView;
  topApps: string[];
  openSettings: (tab?: string) => void;
  say: (text: string) => void;
}

export function ProjectRulesCard({ project, topApps, openSettings, say }: RulesCardProps) {
  const query = useCachedQuery('app-rules', loadRules, { kinds: ['app-rules'] });
  const { mine, others, on, target } = projectRules(query.data ?? [], project.id);
  const viewer = useViewer();
  const [menuOpen, setMenuOpen] = useState(false);
  const name = project.name;

  const act = async (write: () => Promise<unknown>, message: string) => {
    try {
      await write();
      refreshQueries('app-rules');
      say(message);
    } catch (err) {
      console.error('[LOCAL_DB] Rule change failed:', err);
      say('That rule could not be changed');
    }
  };
  const switchTo = (next: boolean) => {
    if (mine.length === 0) {
      if (next) setMenuOpen(true);
      return;
    }
    void act(() => Promise.all(mine.map((r) => localData.upsertAppRule(draft(r, next)))), `Auto-start is ${next ? 'on' : 'off'} for ${name}.`);
  };
  const bind = (r: AppRule) =>
    void act(async () => {
      await localData.setAppRuleProject(r.id, project.id);
      if (r.trigger_enabled !== target) await localData.upsertAppRule(draft(r, target));
    }, `${r.app_name} now starts ${name}.`);
  const unbind = (r: AppRule) => void act(() => localData.setAppRuleProject(r.id, null), `${r.app_name} now starts your current project.`);

  const suggestions = isLocalToggleOn('app-suggestions-enabled');
  const items = [
    ...others.map((r) => ({ label: r.app_name, hint: r.project_id ? `Starts ${projectById(r.project_id).name} now` : 'Starts the current project now', onSelect: () => bind(r) })),
    { label: 'Another app', hint: 'Add it in Settings', onSelect: () => openSettings('tracking#autopilot') },
  ];
  return (
    <section className="pr-card pr-rules" aria-label="Rules">
      <header>
        <h3>Rules</h3>
        <span className="pr-quiet">On this computer</span>
      </header>
      <div className="pr-rule-row">
        <p>{`Start ${name} when ${joinAppNames(mine.map((r) => r.app_name))} stays in front for 30 seconds.`}</p>
        <PrSwitch label="Auto-start" checked={on} onChange={switchTo} />
      </div>
      <ul className={['pr-rule-chips', on ? '' : 'is-dimmed'].filter(Boolean).join(' ')}>
        {mine.map((r) => (
          <li key={r.id}>
            <AppIcon name={r.app_name} label={r.app_name} size={18} />
            <span>{r.app_name}</span>
            <button type="button" className="pr-icon-button" aria-label={`Remove ${r.app_name}`} title={`Remove ${r.app_name}`} onClick={() => unbind(r)}>
              <Icon name="x" size={12} strokeWidth={2} />
            </button>
          </li>
        ))}
      </ul>
      <PrMenu label="Add an app" align="left" className="pr-button" trigger="Add app" items={items} open={menuOpen} onOpenChange={setMenuOpen} />
      <div className="pr-rule-row">
        <p>
          {suggestions ? `Suggest ${name} when ${joinAppNames(topApps)} is in front.` : 'Off · your default'}
          <span className={['pr-rule-icons', suggestions ? '' : 'is-dimmed'].filter(Boolean).join(' ')}>
            {topApps.map((a) => (
              <AppIcon key={a} name={a} label={a} size={16} />
            ))}
          </span>
        </p>
        <button type="button" className="pr-link" title="Change app suggestions in Settings" onClick={() => openSettings('tracking#apps')}>
          Settings
        </button>
      </div>
      <div className="pr-rule-row">
        <p>{checkInText(viewer.user, readCheckinSuppressions(), project.id)}</p>
        <button type="button" className="pr-link" title="Change check-ins in Settings" onClick={() => openSettings('notifications#candle')}>
          Settings
        </button>
      </div>
      <p className="pr-footnote">Rules run on this computer. Auto-start waits 30 minutes after you stop by hand.</p>
    </section>
  );
}
