// The "projects" route family: the workspace with its tabs and dialogs, a client's page, or a
// project's page, by the text after "projects/".
import './projects.css';
import { useEffect } from 'react';
import { ClientDetailPage } from './clients/ClientDetailPage';
import type { PageProps } from '../kit/nav/drawerRequest';
import { ProjectDetailPage } from './detail/ProjectDetailPage';
import { ProjectsWorkspace } from './workspace/ProjectsWorkspace';

export type ProjectsRouteKind = { kind: 'workspace'; segment: string } | { kind: 'stray' } | { kind: 'client'; id: string } | { kind: 'project'; id: string };

export function parseProjectsRoute(rest: string): ProjectsRouteKind {
  if (rest === 'invoices' || rest.startsWith('invoice-')) return { kind: 'stray' };
  if (rest === '' || rest === 'clients' || rest === 'new-project' || rest === 'new-client') return { kind: 'workspace', segment: rest };
  if (rest.startsWith('client-')) return { kind: 'client', id: rest.slice('client-'.length) };
  return { kind: 'project', id: rest };
}

export default function ProjectsRoute({ route, navigate, openSettings, say }: Pick<PageProps, 'route' | 'navigate' | 'openSettings' | 'say'>) {
  const parsed = parseProjectsRoute(route.split('/').slice(1).join('/'));
  const stray = parsed.kind === 'stray';
  useEffect(() => {
    if (stray) navigate('projects', { replace: true });
  }, [stray, navigate]);
  switch (parsed.kind) {
    case 'stray':
      return null;
    case 'workspace':
      return <ProjectsWorkspace segment={parsed.segment} navigate={navigate} say={say} />;
    case 'client':
      return <ClientDetailPage clientId={parsed.id} navigate={navigate} say={say} />;
    default:
      return <ProjectDetailPage projectId={parsed.id} navigate={navigate} openSettings={openSettings} say={say} />;
  }
}
